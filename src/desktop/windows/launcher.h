#pragma once
// Starts a catalogued application from one of four places: a well-known program file, a
// Start-menu shortcut, a packaged application, or the shell's own look-up of the name.
#include <string>
#include <vector>

#include "core/records.h"
#include "desktop/backend.h"
#include "desktop/command.h"
#include "desktop/windows/shell.h"

namespace yaro {

// The all-users Start-menu folder, then the user's own; a folder whose variable is empty is
// left out.
std::vector<std::string> startMenuFolders(const WindowsShell& s);

// The first shortcut (".lnk") whose lower-cased full path contains the needle, or "".
std::string startMenuMatch(const std::vector<std::string>& folders, const std::string& needle);

// The identifier of the first packaged application whose name, or failing that identifier,
// contains the needle, from the Start menu's list as PowerShell prints it; "" when the text is
// not a JSON array of such entries.
std::string matchStartApps(const std::string& json, const std::string& needle);
std::string startAppsMatch(const WindowsShell& s, const std::string& needle);

// The rungs of the ladder, in order: a URI scheme as it is, the well-known program file, a
// Start-menu shortcut by program name then by name, a packaged application likewise. The last
// resort (the shell's own look-up of the program name) is the back end's.
std::vector<LaunchStep> windowsLaunchSteps(const WindowsShell& s);

// Starts a command shown or hidden as it asks.
Status startCommand(const WindowsShell& s, const Command& c);

}  // namespace yaro
