#pragma once
// Screenshots through the Linux desktop's screenshot programs (the list and their arguments:
// linuxActionCommands(ActionKind::screenshot, …) in desktop/linux/commands.h).
#include <ctime>
#include <string>

#include "desktop/desktop.h"

namespace yaro {

// Saves a screenshot into the pictures folder with the first screenshot program installed,
// waiting for it; done only when the file is there and not empty.
std::string linuxScreenshot(const Desktop& d, const std::tm& local);

}  // namespace yaro
