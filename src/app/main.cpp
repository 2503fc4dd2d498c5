// yaro: starts the loopback server, opens the page in an application window, and lives until
// the user quits or the page falls silent for ten minutes.
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "api/app.h"
#include "app/idle.h"
#include "app/local_client.h"
#include "app/log.h"
#include "app/reminder_watch.h"
#include "app/settings.h"
#include "app/wiring.h"
#include "http/access_key.h"
#include "http/server.h"
#include "http/web_assets.h"
#include "platform/platform.h"
#include "platform/secret_store.h"
#include "services/gemini_key.h"
#include "services/reminder_feed.h"

using namespace yaro;

namespace {

constexpr auto kWindowDelay = std::chrono::milliseconds(400);
constexpr auto kQuitGrace = std::chrono::milliseconds(250);
// A port left unbindable by a process that just ended frees up within a few seconds.
constexpr auto kBindPatience = std::chrono::seconds(5);
constexpr auto kBindRetryPause = std::chrono::milliseconds(200);
constexpr auto kAskTimeout = std::chrono::milliseconds(1500);

// The page address, with a launch code when there is one.
std::string pageWithCode(const std::string& pageUrl, const std::string& code) {
  return code.empty() ? pageUrl : pageUrl + "?launch=" + code;
}

// Only a heartbeat answer means another instance: a port held by anything else is no reason
// to open a window onto it.
bool instanceAnswers(const std::string& addr) {
  const auto r = localRequest(addr, "GET", "/api/heartbeat", {}, kAskTimeout);
  return r.ok() && r.value().status == 200;
}

// A launch code from the running instance, read with the key it wrote; "" when it gives none.
std::string codeFromRunningInstance(const std::string& addr) {
  const auto key = readAccessKey(accessKeyPath());
  if (!key.ok()) return "";
  const auto r =
      localRequest(addr, "POST", "/api/launch", {{kKeyHeader, key.value()}}, kAskTimeout);
  if (!r.ok() || r.value().status != 200) return "";
  const auto doc = nlohmann::json::parse(r.value().body, nullptr, false);
  if (!doc.is_object() || !doc.contains("code") || !doc["code"].is_string()) return "";
  const std::string code = doc["code"];
  // It goes into a command line: nothing but the hex text of a code is taken.
  return isHexText(code, kLaunchCodeBytes * 2) ? code : "";
}

// The listener on the address, waiting a little for a port that a process which just ended
// still holds. When another instance serves the address, it shows one more window and this
// process leaves.
std::shared_ptr<Listener> listenOrHandOver(const Settings& s) {
  auto bound = bindListener(s.listenAddr);
  const auto giveUp = Clock::now() + kBindPatience;
  while (!bound.ok()) {
    if (instanceAnswers(s.listenAddr)) {
      if (!s.noWindow)
        platform::openAppWindow(pageWithCode(s.pageUrl, codeFromRunningInstance(s.listenAddr)));
      platform::exitNow(0);
    }
    if (Clock::now() >= giveUp) {
      logLine("cannot listen on " + s.listenAddr + ": " + bound.error());
      platform::exitNow(1);
    }
    std::this_thread::sleep_for(kBindRetryPause);
    bound = bindListener(s.listenAddr);
  }
  return bound.value();
}

// The app with a fresh key for this run, made before the first request can be answered. It
// lives until the process ends and is never destroyed, so no destructor races a serving thread.
App& startApp() {
  App* app = new App();
  if (kWebFileCount == 0) {
    logLine("assets: no embedded page");
    platform::exitNow(0);
  }
  auto key = createAccessKey(accessKeyPath());
  if (!key.ok()) {
    logLine("serve: " + key.error());
    platform::exitNow(1);
  }
  app->accessKey = key.value().key;
  if (const Status& written = key.value().written; !written.ok()) {
    // The page needs no file; a local tool must not find the previous run's key instead.
    if (const Status dropped = dropStaleAccessKey(accessKeyPath()); !dropped.ok()) {
      logLine("access key: " + written.error() + "; stopping, " + dropped.error());
      platform::exitNow(1);
    }
    logLine("access key: " + written.error() + "; local tools cannot reach this run");
  }
  // Sealed by another user or before a password reset: the page shows no key.
  if (platform::secretUnreadable(geminiKeyPath()))
    logLine("gemini key: the saved key cannot be opened by this user and is ignored");
  return *app;
}

// The idle watcher and the reminder watcher, which opens the window (as at start, with a fresh
// launch code) when something rings and no page is connected.
void startWatchers(App& app, const Settings& s) {
  std::thread([&app] { idleWatch(app); }).detach();
  DueWatch due;
  if (!s.noWindow) {
    due.openWindow = [&app, pageUrl = s.pageUrl] {
      const auto code = app.launchCodes.issue(Clock::now());
      platform::openAppWindow(pageWithCode(pageUrl, code.ok() ? code.value() : ""));
    };
  }
  std::thread([&app, due] { reminderWatch(app, due); }).detach();
}

// On the quit signal the event streams end first, so their connections close before the
// process does.
void exitOnQuit(App& app) {
  std::thread([&app] {
    app.quit.wait();
    if (app.reminderFeed) app.reminderFeed->closeAll();
    std::this_thread::sleep_for(kQuitGrace);
    platform::exitNow(0);
  }).detach();
}

// The page in an application window, with a launch code, once the server is about to answer.
void openFirstWindow(App& app, const Settings& s) {
  if (s.noWindow) return;
  const auto code = app.launchCodes.issue(Clock::now());
  std::thread([url = pageWithCode(s.pageUrl, code.ok() ? code.value() : "")] {
    std::this_thread::sleep_for(kWindowDelay);
    platform::openAppWindow(url);
  }).detach();
}

}  // namespace

int main() {
  platform::installCrashHandler();
  setupLog();
  // Read once here and handed to whatever needs them.
  static const Settings s = loadSettings(&platform::getEnv);

  const std::shared_ptr<Listener> listener = listenOrHandOver(s);
  App& app = startApp();
  static const Wiring wired = wire(app, s);
  startWatchers(app, s);
  exitOnQuit(app);
  openFirstWindow(app, s);

  logLine("yaro listening on " + s.listenAddr);
  const std::string err = serve(*listener, app, wired.routes, s.listenAddr);
  logLine("serve: " + err);
  platform::exitNow(0);
}
