#pragma once
// The desktop actions carried out by the Linux desktop's own programs, with the same replies
// as on Windows.
#include <ctime>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/windows/commands.h"

namespace yaro {

// Starts the first command whose program starts (a missing program is passed over); false
// when none does. Nothing is waited for.
bool startFirst(const Desktop& d, const std::vector<Command>& commands);

// "Yaro-YYYYMMDD-HHMMSS.png" of the local time; from the second try on "-2", "-3", … before
// ".png", so an earlier screenshot of the same second is never taken for this one.
std::string screenshotFileName(const std::tm& local, int attempt);

// Saves a screenshot into the pictures folder with the first screenshot program installed,
// waiting for it; done only when the file is there and not empty.
std::string linuxScreenshot(const Desktop& d, const std::tm& local);

// The Linux counterpart of runAction: the same kinds, arguments and replies.
std::string runLinuxAction(const Desktop& d, const std::string& kind, const std::string& arg);

}  // namespace yaro
