#pragma once
// The exact programs and arguments of the desktop actions, built without touching the system.
#include <optional>
#include <string>
#include <vector>

#include "core/action.h"
#include "desktop/command.h"
#include "platform/platform.h"

namespace yaro {

// The command of a fixed action kind (url, folder, lock, mute, volumeUp, volumeDown, restart,
// shutdown); `target` is the address that url opens or the folder that folder opens. The other
// kinds (app, file, openPath, screenshot) have none. restart and shutdown act at once: the
// assistant waits the announced seconds itself.
std::optional<Command> actionCommand(ActionKind kind, const std::string& target);

// cmd /d /v:off /c start "" "target": the shell starts a program file, a shortcut or a URI
// scheme. cmd reads its command line itself, so the arguments are written for it (see
// cmdQuote) and reach it as they stand.
Command shellStartCommand(const std::string& target);
// A packaged application, by its identifier in the shell's applications folder.
Command packagedAppCommand(const std::string& appId);
// The Start menu's list of applications as compact JSON, written as UTF-8.
Command startAppsCommand();

// One argument for cmd's command line, taken literally by cmd: always in double quotes (so
// & | < > ^ ( ) , ; = and spaces are plain text), each "%" written as "%%cd:~,%" (which cmd
// expands back to "%"), and double quotes and line breaks, which no file name holds, dropped.
// The "!" of delayed expansion is left to cmd's /v:off.
std::string cmdQuote(const std::string& arg);

// The PowerShell script that saves a screenshot of the whole primary screen to `path` and
// writes the path only when the saved file is there and not empty. The path travels as
// base64 of its UTF-16 text, so no character of it can change the script.
std::string screenshotScript(const std::string& path);
Command screenshotCommand(const std::string& path);
// Whether the screenshot's run succeeded: a clean run whose trimmed output ends with ".png".
bool screenshotSaved(const platform::RunOutput& run);

// Standard base64 (with padding) of the UTF-16LE form of UTF-8 text.
std::string base64Utf16(const std::string& utf8Text);

}  // namespace yaro
