#pragma once
// Where a screenshot is saved: the same file names on Windows and Linux.
#include <ctime>
#include <string>

namespace yaro {

// "Yaro-YYYYMMDD-HHMMSS.png" of the local time; from the second try on "-2", "-3", … before
// ".png", so an earlier screenshot of the same second is never taken for this one.
std::string screenshotFileName(const std::tm& local, int attempt);

// The first screenshot name of that second (see screenshotFileName) that names nothing in
// `folder` yet, so two screenshots of one second never share a file.
std::string freeScreenshotPath(const std::string& folder, const std::tm& local);

}  // namespace yaro
