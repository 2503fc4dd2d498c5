// The Windows back end: the application window and the default browser.
#include "platform/app_window.h"
#include "platform/platform.h"
#include "platform/windows/process.h"

namespace yaro::platform {

std::string openInDefaultBrowser(const std::string& url) {
  return run("rundll32", {"url.dll,FileProtocolHandler", url});
}

void openAppWindow(const std::string& url) {
  for (const char* browser : {"chrome.exe", "msedge.exe"}) {
    const std::string path = resolveExe(browser);
    if (path.empty()) continue;
    auto proc = startHidden(path, path, appWindowArgs(url), nullptr);
    if (proc.ok()) {
      CloseHandle(proc.value);
      return;
    }
  }
  openInDefaultBrowser(url);
}

}  // namespace yaro::platform
