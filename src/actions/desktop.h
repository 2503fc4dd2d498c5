#pragma once
// What the desktop actions reach the system through. The running program uses the platform's
// own; tests put recording stand-ins in its place.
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
  std::function<std::string(const std::string& name)> resolveExe;
  std::function<std::string(const std::string& path)> shellOpen;
  std::function<std::string(const std::string& name)> getEnv;
  std::function<std::string()> userProfile;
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
