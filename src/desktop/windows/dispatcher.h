#pragma once
// The desktop actions carried out by the Windows shell's own tools.
#include <string>

#include "core/action.h"
#include "desktop/desktop.h"

namespace yaro {

// runAction on Windows: the kinds, arguments and replies of desktop/dispatcher.h.
std::string runWindowsAction(const Desktop& d, const Action& action);

// findUserFile on Windows: the user's profile folders.
std::string findWindowsFile(const Desktop& d, const std::string& name);

}  // namespace yaro
