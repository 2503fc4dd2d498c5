#pragma once
// A Linux desktop that records every program the actions try, in order, with a chosen set of
// programs installed along PATH. Nothing is started.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "desktop/linux/backend.h"
#include "support/desktop_recorder.h"

namespace yaro {

struct FakeLinuxDesktop {
  std::mutex mu;
  std::vector<Started> tried;       // every attempt, also of programs that are not installed
  std::set<std::string> installed;  // found along PATH
  std::set<std::string> failing;    // installed, but exit with status 1 when waited for
  std::map<std::string, std::string> env;
  // What an installed, waited-for program does and prints, by program.
  std::map<std::string, std::function<std::string(const Command&)>> acts;

  static std::string notFound(const std::string& p) {
    return "exec: \"" + p + "\": executable file not found";
  }

  LinuxTools desktop() {
    LinuxTools d;
    d.run = [this](const std::string& p, const std::vector<std::string>& a) {
      std::lock_guard<std::mutex> lock(mu);
      tried.push_back({"run", {p, a}});
      if (!installed.count(p)) return Status(failure(notFound(p)));
      return Status();
    };
    d.runOut = [this](const std::string& p, const std::vector<std::string>& a) {
      std::lock_guard<std::mutex> lock(mu);
      tried.push_back({"runOut", {p, a}});
      if (!installed.count(p)) return platform::RunOutput{"", failure(notFound(p))};
      const auto act = acts.find(p);
      platform::RunOutput out{act == acts.end() ? "" : act->second(Command{p, a}), {}};
      if (failing.count(p)) out.status = failure("exit status 1");
      return out;
    };
    d.findProgram = [this](const std::string& p) {
      return installed.count(p) ? "/usr/bin/" + p : std::string();
    };
    d.getEnv = [this](const std::string& name) {
      const auto it = env.find(name);
      return it == env.end() ? std::string() : it->second;
    };
    return d;
  }
  DesktopBackend backend() { return linuxBackend(desktop()); }
};

inline Started ran(const std::string& program, const std::vector<std::string>& args = {}) {
  return {"run", {program, args}};
}
inline Started waited(const std::string& program, const std::vector<std::string>& args = {}) {
  return {"runOut", {program, args}};
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace yaro
