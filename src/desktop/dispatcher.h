#pragma once
// The one door through which the rest of the program acts on the desktop.
#include <string>

#include "desktop/desktop.h"

namespace yaro {

// Carries out an action kind with its argument and returns the sentence that reports it.
// Never fails: start errors are ignored, and an unknown kind does nothing.
// "open_path" opens exactly the path given (one found by findUserFile) with its usual program.
std::string runAction(const Desktop& d, const std::string& kind, const std::string& arg);

// The full path of the first file in the user's searched folders whose name holds `name`
// (letter case aside), or "".
std::string findUserFile(const Desktop& d, const std::string& name);

}  // namespace yaro
