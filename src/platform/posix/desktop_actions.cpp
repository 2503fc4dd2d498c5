// The Linux back end of the desktop actions: nothing is started yet, so every action only
// answers with its sentence.
#include "platform/desktop.h"

namespace yaro::platform {
namespace {

constexpr const char* kNotHere = "desktop actions are not available on this system";

}  // namespace

std::string desktopRun(const std::string&, const std::vector<std::string>&) { return kNotHere; }

RunOutput desktopRunOut(const std::string&, const std::vector<std::string>&) {
  return {"", kNotHere};
}

std::string shellOpen(const std::string&) { return kNotHere; }

std::string userProfile() {
  // USERPROFILE first, so the same tests drive both builds.
  if (auto v = getEnv("USERPROFILE"); !v.empty()) return v;
  return getEnv("HOME");
}

}  // namespace yaro::platform
