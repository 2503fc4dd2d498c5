#pragma once
// The exact programs and arguments of the desktop actions, built without touching the system.
#include <optional>
#include <string>
#include <vector>

#include "core/action.h"
#include "desktop/command.h"
#include "platform/platform.h"

namespace yaro {

// The command of a fixed action kind (url, folder, restart, shutdown); `target` is the address
// that url opens or the folder that folder opens. The other kinds have none: lock, mute,
// volumeUp, volumeDown and screenshot are done in-process, app, file and openPath elsewhere.
// restart and shutdown act at once: the assistant waits the announced seconds itself.
std::optional<Command> actionCommand(ActionKind kind, const std::string& target);

// cmd /d /e:on /v:off /c start "" "target": the shell starts a program file, a shortcut or a URI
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

}  // namespace yaro
