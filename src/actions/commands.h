#pragma once
// The exact programs and arguments of the desktop actions, built without touching the system.
#include <optional>
#include <string>
#include <vector>

namespace yaro {

struct Command {
  std::string program;
  std::vector<std::string> args;
  bool operator==(const Command&) const = default;
};

// The command of a fixed action kind ("url", "folder", "lock", "mute", "volume_up",
// "volume_down", "screenshot", "restart", "shutdown"); `folder` is the folder that "folder"
// opens. Other kinds ("app", "file", unknown ones) have none.
std::optional<Command> actionCommand(const std::string& kind, const std::string& arg,
                                     const std::string& folder);

// "cmd" "/c" "start" "" target: the shell starts a program file, a shortcut or a URI scheme.
Command shellStartCommand(const std::string& target);
// A packaged application, by its identifier in the shell's applications folder.
Command packagedAppCommand(const std::string& appId);
// The Start menu's list of applications as compact JSON.
Command startAppsCommand();

// The PowerShell script that saves a screenshot of the primary screen into Pictures and writes
// the saved file's path.
const std::string& screenshotScript();
// Whether the screenshot's run succeeded: no error, and the trimmed output ends with ".png".
bool screenshotSaved(const std::string& error, const std::string& output);

}  // namespace yaro
