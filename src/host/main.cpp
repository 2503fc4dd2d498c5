// yaro: starts the loopback server, opens the page in an application window, and lives until
// the user quits or the page falls silent for ten minutes.
#include <thread>

#include "host/app.h"
#include "host/idle.h"
#include "host/log.h"
#include "host/routes.h"
#include "host/server.h"
#include "host/settings.h"
#include "host/web_assets.h"
#include "platform/platform.h"

using namespace yaro;

namespace {

constexpr auto kWindowDelay = std::chrono::milliseconds(400);
constexpr auto kQuitGrace = std::chrono::milliseconds(250);

}  // namespace

int main() {
  platform::installCrashHandler();
  setupLog();
  const Settings& s = settings();

  auto bound = bindListener(s.listenAddr);
  if (!bound.ok()) {
    // Another instance holds the address: show it one more window and leave.
    if (!s.noWindow) platform::openAppWindow(s.pageUrl);
    platform::exitNow(0);
  }

  // Lives until the process ends; never destroyed, so no destructor races a serving thread.
  App* app = new App();
  if (kWebFileCount == 0) {
    logLine("assets: no embedded page");
    platform::exitNow(0);
  }
  registerOperations(*app);
  static const std::vector<Route> routes = buildRoutes();

  std::thread([app] { idleWatch(*app); }).detach();
  std::thread([app] {
    app->quit.wait();
    std::this_thread::sleep_for(kQuitGrace);
    platform::exitNow(0);
  }).detach();
  if (!s.noWindow) {
    std::thread([url = s.pageUrl] {
      std::this_thread::sleep_for(kWindowDelay);
      platform::openAppWindow(url);
    }).detach();
  }

  logLine("yaro listening on " + s.listenAddr);
  const std::string err = serve(*bound.value, *app, routes, s.listenAddr);
  logLine("serve: " + err);
  platform::exitNow(0);
}
