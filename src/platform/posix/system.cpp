// The Linux back end: environment, folders and process end.
#include <unistd.h>

#include <cstdlib>

#include "platform/platform.h"

namespace yaro::platform {

const char* osName() { return "linux"; }

std::string getEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? v : "";
}

std::string dataDir() {
  // LOCALAPPDATA first, so the same tests drive the Windows and the Linux build.
  if (auto v = getEnv("LOCALAPPDATA"); !v.empty()) return v;
  if (auto v = getEnv("XDG_DATA_HOME"); !v.empty()) return v;
  if (auto v = getEnv("HOME"); !v.empty()) return joinPath({v, ".local", "share"});
  return "";
}

void useSystemToolDir(const std::string& /*toolDir*/) {}

void exitNow(int status) { ::_exit(status); }

void installCrashHandler() {}  // a crash already ends a Linux process with a signal status

}  // namespace yaro::platform
