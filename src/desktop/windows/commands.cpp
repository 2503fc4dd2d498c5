#include "desktop/windows/commands.h"

namespace yaro {
namespace {

Command powershell(const std::string& script) {
  return {"powershell", {"-NoProfile", "-NonInteractive", "-Command", script}};
}

}  // namespace

std::optional<Command> actionCommand(ActionKind kind, const std::string& target) {
  switch (kind) {
    case ActionKind::url:
      return Command{"rundll32", {"url.dll,FileProtocolHandler", target}, true};
    case ActionKind::folder:
      return Command{"explorer.exe", {target}, true};
    // Without /f and with no delay of its own, Windows asks about unsaved work.
    case ActionKind::restart:
      return Command{"shutdown", {"/r", "/t", "0"}};
    case ActionKind::shutdown:
      return Command{"shutdown", {"/s", "/t", "0"}};
    // Done in-process (platform/system_controls.h), or by the dispatcher and the launcher.
    case ActionKind::lock:
    case ActionKind::mute:
    case ActionKind::unmute:
    case ActionKind::volumeDown:
    case ActionKind::volumeUp:
    case ActionKind::app:
    case ActionKind::file:
    case ActionKind::openPath:
    case ActionKind::screenshot:
      break;
  }
  return std::nullopt;
}

std::string cmdQuote(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '\r' || c == '\n') continue;
    // "%cd:~,%" is an empty piece of a variable that is always set: the "%" before it stays.
    if (c == '%')
      out += "%%cd:~,%";
    else
      out += c;
  }
  return out + "\"";
}

Command shellStartCommand(const std::string& target) {
  // /d: no AutoRun command of the registry runs first; /e:on: the command extensions that the
  // "%cd:~,%" of cmdQuote needs, whatever the registry says; /v:off: "!" is plain text. The
  // empty argument is the window title that "start" takes from its first quoted argument.
  return {"cmd", {"/d", "/e:on", "/v:off", "/c", "start", "\"\"", cmdQuote(target)}};
}

Command packagedAppCommand(const std::string& appId) {
  return {"explorer.exe", {"shell:AppsFolder\\" + appId}, true};
}

Command startAppsCommand() {
  // The pipe would otherwise carry the console's legacy code page; UTF-8 without a byte order
  // mark.
  return powershell(
      "[Console]::OutputEncoding = New-Object System.Text.UTF8Encoding $false; "
      "Get-StartApps | ConvertTo-Json -Compress");
}

}  // namespace yaro
