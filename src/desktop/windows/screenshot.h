#pragma once
// Screenshots through the Windows shell's tools (the file name: desktop/screenshot_name.h).
#include <ctime>
#include <string>

#include "desktop/desktop.h"

namespace yaro {

// Saves a screenshot of the primary screen into the pictures folder and says whether it did.
// One at a time, so two of the same second cannot choose the same name.
std::string windowsScreenshot(const Desktop& d, const std::tm& local);

}  // namespace yaro
