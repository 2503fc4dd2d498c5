#include "app/tray.h"

#include "app/launch_page.h"
#include "app/log.h"
#include "app/orb_icon.h"
#include "platform/tray_icon.h"

namespace yaro {

void startTray(App& app, const Settings& s) {
  platform::TrayActions actions;
  actions.open = [&app, pageUrl = s.pageUrl, noWindow = s.noWindow] {
    if (noWindow) return;
    const auto code = app.launchCodes.issue(Clock::now());
    openLaunchWindow(pageUrl, code.ok() ? code.value() : "");
  };
  actions.quit = [&app] {
    app.quitting = true;
    app.quit.raise();
  };
  actions.note = [](const std::string& line) { logLine(line); };
  platform::startTrayIcon(std::move(actions), kOrbPixmaps);
}

}  // namespace yaro
