#pragma once
// What the desktop actions reach the system through. The running program uses the platform's
// own; tests put recording stand-ins in its place.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace yaro {

struct Desktop {
  std::function<std::string(const std::string& program, const std::vector<std::string>& args)> run;
  std::function<platform::RunOutput(const std::string& program,
                                    const std::vector<std::string>& args)>
      runOut;
  // Starts a program with windows of its own (explorer, rundll32) in its normal show state;
  // `run` starts console programs hidden.
  std::function<std::string(const std::string& program, const std::vector<std::string>& args)>
      runShown;
  std::function<std::string(const std::string& name)> resolveExe;
  std::function<std::string(const std::string& path)> shellOpen;
  std::function<std::string(const std::string& name)> getEnv;
  std::function<std::string()> userProfile;
  // The shell's own folder of a kind ("desktop", "documents", "downloads", "pictures"), or ""
  // (see platform::knownFolder).
  std::function<std::string(const std::string& kind)> knownFolder;
  // Runs `task` off the calling thread once `delay` has passed; the caller does not wait.
  std::function<void(std::chrono::seconds delay, std::function<void()> task)> later;
  // Whose tools carry the actions out: the Windows shell's, or the Linux desktop's programs
  // found along PATH.
  enum class Tools { windowsShell, linuxDesktop };
  Tools tools = Tools::windowsShell;
  // The full path of a program found along PATH, or "" (the Linux tools ask before waiting
  // for a program).
  std::function<std::string(const std::string& program)> findProgram;
};

// The platform's desktop.
Desktop systemDesktop();

}  // namespace yaro
