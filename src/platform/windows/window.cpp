// The Windows back end: the application window and the default browser.
#include "platform/app_window.h"
#include "platform/platform.h"
#include "platform/windows/process.h"

namespace yaro::platform {

Status openInDefaultBrowser(const std::string& url) {
  lendForeground();
  // A browser that is not running yet takes its first window's show state from here.
  return runShown("rundll32", {"url.dll,FileProtocolHandler", url}, Show::normal);
}

void openAppWindow(const std::string& url) {
  // Right after a double click the assistant may set the foreground: a browser that is already
  // running, to which chrome.exe hands the window over, may then too.
  lendForeground();
  for (const char* browser : {"chrome.exe", "msedge.exe"}) {
    const std::string path = resolveExe(browser);
    if (path.empty()) continue;
    auto proc = startChild(path, path, appWindowArgs(url), nullptr, Show::normal, nullptr);
    if (proc.ok()) {
      CloseHandle(proc.value());
      return;
    }
  }
  ignoreStatus(openInDefaultBrowser(url),
               "the last way to show the page; failures are not reported");
}

}  // namespace yaro::platform
