// The Windows back end of the desktop actions: hidden children through run and runOut.
#include "platform/desktop.h"
#include "platform/windows/process.h"

namespace yaro::platform {

std::string desktopRun(const std::string& program, const std::vector<std::string>& args) {
  return run(program, args);
}

RunOutput desktopRunOut(const std::string& program, const std::vector<std::string>& args) {
  return runOut(program, args);
}

std::string findProgram(const std::string& program) {
  auto found = lookPath(program);
  return found.ok() ? found.value : "";
}

std::string userProfile() { return getEnv("USERPROFILE"); }

}  // namespace yaro::platform
