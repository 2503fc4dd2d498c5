#pragma once
// The one door through which the rest of the program acts on the desktop.
#include <string>

#include "actions/desktop.h"

namespace yaro {

// Carries out an action kind with its argument and returns the sentence that reports it.
// Never fails: start errors are ignored, and an unknown kind does nothing.
std::string runAction(const Desktop& d, const std::string& kind, const std::string& arg);

}  // namespace yaro
