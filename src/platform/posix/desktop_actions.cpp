// The Linux back end of the desktop actions: the desktop's own programs, found along PATH and
// started as children that get every argument whole (no shell parses them).
#include "platform/desktop.h"
#include "platform/posix/process.h"

namespace yaro::platform {

Status desktopRun(const std::string& program, const std::vector<std::string>& args) {
  return run(program, args);
}

Status desktopRunShown(const std::string& program, const std::vector<std::string>& args) {
  return run(program, args);
}

RunOutput desktopRunOut(const std::string& program, const std::vector<std::string>& args) {
  return runOut(program, args);
}

std::string findProgram(const std::string& program) { return lookPath(program); }

Status shellOpen(const std::string& path) { return run("xdg-open", {path}); }

std::string userProfile() {
  // USERPROFILE first, so the same tests drive both builds.
  if (auto v = getEnv("USERPROFILE"); !v.empty()) return v;
  return getEnv("HOME");
}

// The XDG user folders are read by the actions themselves (desktop/linux/xdg_dirs.h).
std::string knownFolder(const std::string&) { return ""; }

}  // namespace yaro::platform
