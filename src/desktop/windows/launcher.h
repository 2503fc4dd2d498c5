#pragma once
// Starts a catalogued application from one of four places: a well-known program file, a
// Start-menu shortcut, a packaged application, or the shell's own look-up of the name.
#include <string>
#include <vector>

#include "core/records.h"
#include "desktop/desktop.h"
#include "desktop/launch_target.h"

namespace yaro {

// The all-users Start-menu folder, then the user's own; a folder whose variable is empty is
// left out.
std::vector<std::string> startMenuFolders(const Desktop& d);

// The first shortcut (".lnk") whose lower-cased full path contains the needle, or "".
std::string startMenuMatch(const std::vector<std::string>& folders, const std::string& needle);

// The identifier of the first packaged application whose name, or failing that identifier,
// contains the needle, from the Start menu's list as PowerShell prints it; "" when the text is
// not a JSON array of such entries.
std::string matchStartApps(const std::string& json, const std::string& needle);
std::string startAppsMatch(const Desktop& d, const std::string& needle);

// Starts the application and says what it did.
std::string launchApp(const Desktop& d, const appSpec& app);

}  // namespace yaro
