#pragma once
// The Linux desktop's programs and arguments for the desktop actions, built without touching
// the system. Each list is in the order the programs are tried; every program is a bare name
// looked up along PATH, and every argument reaches it whole.
#include <string>
#include <vector>

#include "core/action.h"
#include "desktop/command.h"

namespace yaro {

// The commands of an action kind: url, folder, file and openPath open `target` (an address or
// a full path); lock, mute, volumeUp, volumeDown, restart and shutdown ignore it; screenshot
// saves to `target`. Empty for app, which has a ladder of its own.
std::vector<Command> linuxActionCommands(ActionKind kind, const std::string& target);

// The fixed script of the delayed power-off or reboot when no timer can be set: no outside
// text is ever part of it.
const std::string& delayedPowerScript(ActionKind kind);

// Whether a URI scheme ("ms-settings:") names the system's settings.
bool isSettingsScheme(const std::string& exec);
// The desktop's settings: GNOME's, then KDE's.
std::vector<Command> settingsCommands();
// A URI scheme other than the settings one, left to the desktop's handler for it.
Command schemeCommand(const std::string& exec);

// The Linux counterparts of a well-known Windows program (matched without regard to case,
// "chrome.exe"), in order; empty when the program has none.
std::vector<Command> knownProgramCommands(const std::string& exec);

// A desktop entry, by its desktop file id through GTK's launcher, else by its full path
// through GIO's. An id that would read as an option goes by path only.
std::vector<Command> desktopEntryCommands(const std::string& id, const std::string& path);

// The last resort: a name that is a plain program name (letters, digits, ".", "_", "+", "-",
// not starting with "-") is started along PATH as it is; anything else is not a program name.
bool isPlainProgramName(const std::string& name);

}  // namespace yaro
