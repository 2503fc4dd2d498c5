#pragma once
// Screenshots through the Windows shell's tools: the file name is chosen here, as on Linux.
#include <ctime>
#include <string>

#include "desktop/desktop.h"

namespace yaro {

// The first screenshot name of that second (see screenshotFileName) that names nothing in
// `folder` yet, so two screenshots of one second never share a file.
std::string freeScreenshotPath(const std::string& folder, const std::tm& local);

// Saves a screenshot of the primary screen into the pictures folder and says whether it did.
// One at a time, so two of the same second cannot choose the same name.
std::string windowsScreenshot(const Desktop& d, const std::tm& local);

}  // namespace yaro
