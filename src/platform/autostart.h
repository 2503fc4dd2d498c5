#pragma once
// Starting with the computer: what this user's session runs when it starts. On Windows the
// value "yaro" of the per-user Run key (HKCU\Software\Microsoft\Windows\CurrentVersion\Run);
// on Linux the autostart entry yaro.desktop in $XDG_CONFIG_HOME/autostart (~/.config when
// unset). Either runs the program with --background.
#include <string>

#include "common/result.h"

namespace yaro::platform {

inline constexpr const char* kBackgroundFlag = "--background";

// Whether the session starts `program` in the background. An entry or value that is
// malformed, disabled or names another program counts as off; only a failure to read the
// system at all is an error.
Result<bool> autostartOn(const std::string& program);

// Writes the entry or value for `program` (replacing whatever was there, malformed or not),
// or removes it; removing what is not there succeeds.
Status setAutostart(bool on, const std::string& program);

// The full path of this program's own file, or "" when the system does not say.
std::string ownProgramPath();

}  // namespace yaro::platform
