#pragma once
// A desktop that records what the actions would start, with canned answers for look-ups.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "actions/commands.h"
#include "actions/desktop.h"

namespace yaro {

struct Started {
  std::string how;  // "run", "runOut" or "open"
  Command command;  // for "open": program is the path, no arguments
  bool operator==(const Started&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Started& s) {
  os << s.how << " " << s.command.program;
  for (const auto& a : s.command.args) os << " [" << a << "]";
  return os;
}

struct RecordingDesktop {
  std::mutex mu;
  std::vector<Started> started;
  std::vector<std::string> resolved;  // names handed to resolveExe
  std::map<std::string, std::string> env;
  std::string profile;
  std::map<std::string, std::string> exes;  // resolveExe answers by name
  // The answer of every waited-for child, by program.
  std::function<platform::RunOutput(const Command&)> output = [](const Command&) {
    return platform::RunOutput{"", "not started"};
  };

  Desktop desktop() {
    Desktop d;
    d.run = [this](const std::string& p, const std::vector<std::string>& a) {
      std::lock_guard<std::mutex> lock(mu);
      started.push_back({"run", {p, a}});
      return std::string();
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
      return std::string();
    };
    d.getEnv = [this](const std::string& name) {
      const auto it = env.find(name);
      return it == env.end() ? std::string() : it->second;
    };
    d.userProfile = [this] { return profile; };
    return d;
  }
};

}  // namespace yaro
