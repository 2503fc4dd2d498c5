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
  std::string how;  // "run", "runOut", "open" or "later" (a delayed task, run at once here)
  Command command;  // for "open": program is the path, no arguments; for "later": the delay
                    // in seconds as the program; "run" of runShown: shown set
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
