// The Linux back end: the application window and the default browser.
#include "platform/app_window.h"
#include "platform/platform.h"
#include "platform/posix/process.h"

namespace yaro::platform {

Status openInDefaultBrowser(const std::string& url) { return run("xdg-open", {url}); }

void openAppWindow(const std::string& url) {
  for (const char* browser : {"google-chrome", "chromium", "microsoft-edge"}) {
    if (lookPath(browser).empty()) continue;
    if (run(browser, appWindowArgs(url)).ok()) return;
  }
  ignoreStatus(openInDefaultBrowser(url),
               "the last way to show the page; failures are not reported");
}

}  // namespace yaro::platform
