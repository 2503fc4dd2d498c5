// The Windows back end of the desktop actions: console tools hidden, window programs shown,
// and the shell's known folders.
// windows.h first: the other headers build on it.
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include "platform/desktop.h"
#include "platform/windows/process.h"
#include "platform/windows/wide.h"

namespace yaro::platform {

void lendForeground() { (void)AllowSetForegroundWindow(ASFW_ANY); }

Status desktopRun(const std::string& program, const std::vector<std::string>& args) {
  // The shell's "start" run hidden opens a program in its normal, activated state.
  lendForeground();
  return run(program, args);
}

Status desktopRunShown(const std::string& program, const std::vector<std::string>& args) {
  lendForeground();
  return runShown(program, args, Show::normal);
}

RunOutput desktopRunOut(const std::string& program, const std::vector<std::string>& args) {
  return runOut(program, args);
}

std::string findProgram(const std::string& program) {
  auto found = findTool(program);
  return found.ok() ? found.value() : "";
}

std::string userProfile() { return getEnv("USERPROFILE"); }

std::string knownFolder(const std::string& kind) {
  const KNOWNFOLDERID* id = kind == "desktop"     ? &FOLDERID_Desktop
                            : kind == "documents" ? &FOLDERID_Documents
                            : kind == "downloads" ? &FOLDERID_Downloads
                            : kind == "pictures"  ? &FOLDERID_Pictures
                                                  : nullptr;
  if (!id) return "";
  PWSTR path = nullptr;
  // KF_FLAG_DONT_VERIFY: a folder moved away and not there yet still has its name.
  const HRESULT hr = SHGetKnownFolderPath(*id, KF_FLAG_DONT_VERIFY, nullptr, &path);
  std::string out = SUCCEEDED(hr) && path ? narrow(path) : "";
  CoTaskMemFree(path);
  return out;
}

}  // namespace yaro::platform
