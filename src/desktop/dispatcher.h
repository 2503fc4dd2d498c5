#pragma once
// The one door through which the rest of the program acts on the desktop.
#include <string>

#include "core/action.h"
#include "desktop/desktop.h"

namespace yaro {

// Carries out an action and returns the sentence that reports it. Never fails: start errors
// are ignored. openPath opens exactly the path given (one found by findUserFile) with its
// usual program.
std::string runAction(const Desktop& d, const Action& action);

// The full path of the first file in the user's searched folders whose name holds `name`
// (letter case aside), or "".
std::string findUserFile(const Desktop& d, const std::string& name);

}  // namespace yaro
