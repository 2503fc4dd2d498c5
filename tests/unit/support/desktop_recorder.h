#pragma once
// A Windows shell that records what the actions would start, with canned answers for look-ups.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/windows/backend.h"
#include "desktop/windows/commands.h"

namespace yaro {

struct Started {
  std::string how;  // "run", "runOut", "open", "later" (a delayed task, run at once here) or
                    // "call" (an in-process control)
  Command command;  // for "open": program is the path, no arguments; for "later": the delay
                    // in seconds as the program; "run" of runShown: shown set; for "call":
                    // the control's name and its argument
  bool operator==(const Started&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Started& s) {
  os << s.how << (s.command.shown ? " shown " : " ") << s.command.program;
  for (const auto& a : s.command.args) os << " [" << a << "]";
  return os;
}

struct RecordingDesktop {
  std::mutex mu;
  std::vector<Started> started;
  std::vector<std::string> resolved;  // names handed to resolveExe
  std::map<std::string, std::string> env;
  std::string profile;
  std::map<std::string, std::string> known;  // knownFolder answers by kind
  std::map<std::string, std::string> exes;   // resolveExe answers by name
  // The answer of every waited-for child, by program.
  std::function<platform::RunOutput(const Command&)> output = [](const Command&) {
    return platform::RunOutput{"", failure("not started")};
  };

  int volume = 45;  // what readVolume answers
  Result<platform::PowerState> power = failure("no power information");
  // The in-process screenshot: by default it writes nothing and fails.
  std::function<Status(const std::string& path)> screen = [](const std::string&) {
    return Status(failure("no screen"));
  };

  Status call(const std::string& name, std::vector<std::string> args = {}) {
    std::lock_guard<std::mutex> lock(mu);
    started.push_back({"call", {name, std::move(args)}});
    return Status();
  }

  WindowsShell desktop() {
    WindowsShell d;
    d.run = [this](const std::string& p, const std::vector<std::string>& a) {
      std::lock_guard<std::mutex> lock(mu);
      started.push_back({"run", {p, a}});
      return Status();
    };
    d.runShown = [this](const std::string& p, const std::vector<std::string>& a) {
      std::lock_guard<std::mutex> lock(mu);
      started.push_back({"run", {p, a, true}});
      return Status();
    };
    d.runOut = [this](const std::string& p, const std::vector<std::string>& a) {
      std::lock_guard<std::mutex> lock(mu);
      started.push_back({"runOut", {p, a}});
      return output(Command{p, a});
    };
    d.resolveExe = [this](const std::string& name) {
      std::lock_guard<std::mutex> lock(mu);
      resolved.push_back(name);
      const auto it = exes.find(name);
      return it == exes.end() ? std::string() : it->second;
    };
    d.shellOpen = [this](const std::string& path) {
      std::lock_guard<std::mutex> lock(mu);
      started.push_back({"open", {path, {}}});
      return Status();
    };
    d.getEnv = [this](const std::string& name) {
      const auto it = env.find(name);
      return it == env.end() ? std::string() : it->second;
    };
    d.userProfile = [this] { return profile; };
    d.knownFolder = [this](const std::string& kind) {
      const auto it = known.find(kind);
      return it == known.end() ? std::string() : it->second;
    };
    d.saveScreenPng = [this](const std::string& path) {
      (void)call("saveScreenPng", {path});
      return screen(path);
    };
    d.stepVolume = [this](int delta) { return call("stepVolume", {std::to_string(delta)}); };
    d.setMute = [this](bool muted) { return call("setMute", {muted ? "1" : "0"}); };
    d.lockScreen = [this] { return call("lockScreen"); };
    d.readVolume = [this]() -> Result<platform::VolumeLevel> {
      (void)call("readVolume");
      return success(platform::VolumeLevel{volume, false});
    };
    d.setVolume = [this](int percent) { return call("setVolume", {std::to_string(percent)}); };
    d.readPower = [this] {
      (void)call("readPower");
      return power;
    };
    d.later = [this](std::chrono::seconds delay, std::function<void()> task) {
      {
        std::lock_guard<std::mutex> lock(mu);
        started.push_back({"later", {std::to_string(delay.count()), {}}});
      }
      task();
    };
    return d;
  }
  DesktopBackend backend() { return windowsBackend(desktop()); }
};

}  // namespace yaro
