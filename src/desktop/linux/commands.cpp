#include "desktop/linux/commands.h"

#include <algorithm>

#include "common/utf8.h"

namespace yaro {
namespace {

Command wpctl(const std::vector<std::string>& args) { return {"wpctl", args}; }
Command pactl(const std::vector<std::string>& args) { return {"pactl", args}; }

// PipeWire's control first; PulseAudio's, which PipeWire also answers, when wpctl is missing.
// "-l 1.0" keeps a step from going past full volume.
std::vector<Command> audio(ActionKind kind) {
  if (kind == ActionKind::mute || kind == ActionKind::unmute) {
    const std::string on = kind == ActionKind::mute ? "1" : "0";
    return {wpctl({"set-mute", "@DEFAULT_AUDIO_SINK@", on}),
            pactl({"set-sink-mute", "@DEFAULT_SINK@", on})};
  }
  if (kind == ActionKind::volumeUp)
    return {wpctl({"set-volume", "-l", "1.0", "@DEFAULT_AUDIO_SINK@", "2%+"}),
            pactl({"set-sink-volume", "@DEFAULT_SINK@", "+2%"})};
  return {wpctl({"set-volume", "-l", "1.0", "@DEFAULT_AUDIO_SINK@", "2%-"}),
          pactl({"set-sink-volume", "@DEFAULT_SINK@", "-2%"})};
}

// A timer of the user's service manager outlives the assistant; the default accuracy of a
// timer (a minute) would blur the five seconds.
std::vector<Command> power(ActionKind kind) {
  const std::string verb = kind == ActionKind::restart ? "reboot" : "poweroff";
  return {{"systemd-run",
           {"--user", "--on-active=5", "--timer-property=AccuracySec=100ms", "systemctl", verb}},
          {"setsid", {"sh", "-c", delayedPowerScript(kind)}}};
}

}  // namespace

const std::string& delayedPowerScript(ActionKind kind) {
  static const std::string reboot = "sleep 5; exec systemctl reboot";
  static const std::string poweroff = "sleep 5; exec systemctl poweroff";
  return kind == ActionKind::restart ? reboot : poweroff;
}

std::vector<Command> linuxActionCommands(ActionKind kind, const std::string& target) {
  switch (kind) {
    case ActionKind::url:
    case ActionKind::folder:
    case ActionKind::file:
    case ActionKind::openPath:
      return {{"xdg-open", {target}}};
    case ActionKind::lock:
      return {{"loginctl", {"lock-session"}}, {"xdg-screensaver", {"lock"}}};
    case ActionKind::mute:
    case ActionKind::unmute:
    case ActionKind::volumeUp:
    case ActionKind::volumeDown:
      return audio(kind);
    case ActionKind::screenshot:
      return {{"gnome-screenshot", {"-f", target}},
              {"spectacle", {"-b", "-n", "-o", target}},
              {"grim", {target}},
              {"import", {"-window", "root", target}}};
    case ActionKind::restart:
    case ActionKind::shutdown:
      return power(kind);
    case ActionKind::app:
      break;  // the launcher's ladder (desktop/linux/launcher.cpp)
  }
  return {};
}

bool isSettingsScheme(const std::string& exec) {
  return utf8::lower(exec).rfind("ms-settings:", 0) == 0;
}

std::vector<Command> settingsCommands() {
  return {{"gnome-control-center", {}}, {"systemsettings", {}}};
}

Command schemeCommand(const std::string& exec) { return {"xdg-open", {exec}}; }

std::vector<Command> knownProgramCommands(const std::string& exec) {
  struct Row {
    std::vector<const char*> execs;
    std::vector<Command> commands;
  };
  static const std::vector<Row> table = {
      {{"chrome.exe"}, {{"google-chrome", {}}, {"chromium", {}}}},
      {{"msedge.exe"}, {{"microsoft-edge", {}}}},
      {{"firefox.exe"}, {{"firefox", {}}, {"firefox-esr", {}}}},
      {{"notepad.exe"}, {{"gnome-text-editor", {}}, {"gedit", {}}, {"kate", {}}, {"mousepad", {}}}},
      {{"calc.exe"}, {{"gnome-calculator", {}}, {"kcalc", {}}}},
      {{"mspaint.exe"}, {{"kolourpaint", {}}, {"pinta", {}}}},
      {{"explorer.exe"}, {{"nautilus", {}}, {"dolphin", {}}, {"thunar", {}}, {"nemo", {}}}},
      {{"cmd.exe", "wt.exe", "powershell.exe"},
       {{"x-terminal-emulator", {}}, {"gnome-terminal", {}}, {"konsole", {}}, {"xterm", {}}}},
      {{"taskmgr.exe"}, {{"gnome-system-monitor", {}}, {"plasma-systemmonitor", {}}}},
      {{"control.exe"}, {{"gnome-control-center", {}}, {"systemsettings", {}}}},
      {{"snippingtool.exe"}, {{"gnome-screenshot", {"--interactive"}}, {"spectacle", {}}}},
      {{"winword.exe"}, {{"libreoffice", {"--writer"}}}},
      {{"excel.exe"}, {{"libreoffice", {"--calc"}}}},
      {{"powerpnt.exe"}, {{"libreoffice", {"--impress"}}}},
      {{"code.exe"}, {{"code", {}}, {"codium", {}}}},
      {{"vlc.exe"}, {{"vlc", {}}}},
  };
  const std::string key = utf8::lower(exec);
  for (const auto& row : table)
    if (std::find(row.execs.begin(), row.execs.end(), key) != row.execs.end()) return row.commands;
  return {};
}

std::vector<Command> desktopEntryCommands(const std::string& id, const std::string& path) {
  Command byPath{"gio", {"launch", path}};
  if (id.empty() || id[0] == '-') return {byPath};
  return {{"gtk-launch", {id}}, byPath};
}

bool isPlainProgramName(const std::string& name) {
  if (name.empty() || name[0] == '-' || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '+' || c == '-';
  });
}

}  // namespace yaro
