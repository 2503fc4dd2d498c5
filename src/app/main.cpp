// yaro: starts the loopback server, opens the page in an application window, and lives until
// the user quits or the page falls silent for ten minutes. Started with --background (as the
// computer starts it) it opens no window and lives until quit.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/app.h"
#include "app/idle.h"
#include "app/launch_page.h"
#include "app/log.h"
#include "app/menu_entry_command.h"
#include "app/port_claim.h"
#include "app/reminder_watch.h"
#include "app/settings.h"
#include "app/start_options.h"
#include "app/tray.h"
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
// A port left unbindable by a process that just ended frees up within a few seconds; past that
// the next port of the range is taken.
constexpr auto kBindPatience = std::chrono::seconds(3);
constexpr auto kBindRetryPause = std::chrono::milliseconds(200);
constexpr auto kAskTimeout = std::chrono::milliseconds(1500);

// Where this run serves, or (having handed over to this user's running instance) nothing.
struct Claimed {
  std::shared_ptr<Listener> listener;
  std::string addr;
};

std::string pageUrlOf(const std::string& addr) { return "http://" + addr + "/"; }

// Our instance at `addr` shows one more window, and this process leaves. Only a proven
// instance gets here: the key goes to nobody else.
// A start in the background only leaves: the instance is already there.
[[noreturn]] void handOver(const Settings& s, const std::string& addr, const std::string& key) {
  if (!s.noWindow && !s.background)
    openLaunchWindow(pageUrlOf(addr), codeFromInstance(addr, key, kAskTimeout));
  platform::exitNow(0);
}

// The first port of the range that binds, unless one of the range proves to be this user's
// instance. The configured port gets a few seconds of retries, since a run that just ended
// may still hold it; any other holder moves this run to the next port with one log line.
Claimed claimPort(const Settings& s) {
  const auto read = readAccessKey(accessKeyPath());
  const std::string key = read.ok() ? read.value() : "";
  const auto addrs = candidateAddrs(s.listenAddr);
  for (std::size_t i = 0; i < addrs.size(); ++i) {
    const std::string& addr = addrs[i];
    const auto giveUp = Clock::now() + (i == 0 ? kBindPatience : Clock::duration::zero());
    while (true) {
      auto bound = bindListener(addr);
      if (bound.ok()) {
        // An instance of ours that started while this port was taken serves above it.
        for (std::size_t j = i + 1; j < addrs.size(); ++j)
          if (whoServes(addrs[j], key, kAskTimeout) == PortHolder::ours) handOver(s, addrs[j], key);
        return {bound.value(), addr};
      }
      const PortHolder holder = whoServes(addr, key, kAskTimeout);
      if (holder == PortHolder::ours) handOver(s, addr, key);
      if (holder == PortHolder::foreign) {
        logLine(addr +
                " is served by something that is not this user's yaro; trying the next port");
        break;
      }
      if (Clock::now() >= giveUp) {
        logLine("cannot listen on " + addr + ": " + bound.error() + "; trying the next port");
        break;
      }
      std::this_thread::sleep_for(kBindRetryPause);
    }
  }
  logLine("cannot listen on any port from " + addrs.front() + " to " + addrs.back());
  platform::exitNow(1);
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
  return *app;
}

// The idle watcher and the reminder watcher, which opens the window (as at start, with a fresh
// launch code) when something rings and no page is connected.
void startWatchers(App& app, const Settings& s) {
  std::thread([&app, policy = IdlePolicy{s.idleLimit, s.background}] {
    idleWatch(app, policy, idlePeriodFor(policy.limit));
  }).detach();
  DueWatch due;
  if (!s.noWindow) {
    due.openWindow = [&app, pageUrl = s.pageUrl] {
      const auto code = app.launchCodes.issue(Clock::now());
      openLaunchWindow(pageUrl, code.ok() ? code.value() : "");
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
  if (s.noWindow || s.background) return;
  const auto code = app.launchCodes.issue(Clock::now());
  std::thread([pageUrl = s.pageUrl, code = code.ok() ? code.value() : ""] {
    std::this_thread::sleep_for(kWindowDelay);
    openLaunchWindow(pageUrl, code);
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  platform::installCrashHandler();
  setupLog();
  const StartMode mode = readStartMode(std::vector<std::string>(argv + 1, argv + argc));
  if (mode == StartMode::install || mode == StartMode::uninstall)
    platform::exitNow(runMenuEntryCommand(mode));
  // Read once here and handed to whatever needs them, with the address this run took.
  Settings loaded = loadSettings(&platform::getEnv);
  wirePlatform(loaded);
  loaded.background = mode == StartMode::background;
  const Claimed claimed = claimPort(loaded);
  static const Settings s = [&] {
    Settings out = loaded;
    out.listenAddr = claimed.addr;
    out.pageUrl = pageUrlOf(claimed.addr);
    return out;
  }();

  App& app = startApp();
  app.listenAddr = s.listenAddr;
  // Sealed by another user or before a password reset: the page shows no key.
  if (platform::secretUnreadable(s.geminiKey.filePath))
    logLine("gemini key: the saved key cannot be opened by this user and is ignored");
  static const Result<Wiring> wired = wire(app, s);
  if (!wired.ok()) {
    logLine("start: " + wired.error());
    platform::exitNow(1);
  }
  startWatchers(app, s);
  exitOnQuit(app);
  startTray(app, s);
  openFirstWindow(app, s);

  if (s.background) logLine("started in the background: no window, no idle exit");
  logLine("yaro listening on " + s.listenAddr);
  const std::string err =
      serve(*claimed.listener, app, wired.value().routes, s.listenAddr, logLine);
  logLine("serve: " + err);
  platform::exitNow(0);
}
