#include "desktop/windows/backend.h"

#include <thread>

#include "common/utf8.h"
#include "desktop/file_lookup.h"
#include "desktop/windows/commands.h"
#include "desktop/windows/launcher.h"
#include "platform/desktop.h"

namespace yaro {
namespace {

// The delay that the power replies announce.
constexpr std::chrono::seconds kPowerDelay{5};

void act(const WindowsShell& s, ActionKind kind, const std::string& target) {
  const auto command = actionCommand(kind, target);
  if (!command) return;
  if (kind == ActionKind::restart || kind == ActionKind::shutdown) {
    // The page still speaks the reply; then Windows shuts down, asking about unsaved work.
    s.later(kPowerDelay, [run = s.run, c = *command] { (void)run(c.program, c.args); });
  } else {
    (void)startCommand(s, *command);  // start errors change nothing of the reply
  }
}

bool saveScreenshot(const WindowsShell& s, const std::string& path) {
  const Command c = screenshotCommand(path);
  return screenshotSaved(s.runOut(c.program, c.args));
}

}  // namespace

WindowsShell systemWindowsShell() {
  WindowsShell s;
  s.run = platform::desktopRun;
  s.runShown = platform::desktopRunShown;
  s.runOut = platform::desktopRunOut;
  s.resolveExe = platform::resolveExe;
  s.shellOpen = platform::shellOpen;
  s.getEnv = platform::getEnv;
  s.userProfile = platform::userProfile;
  s.knownFolder = platform::knownFolder;
  s.later = [](std::chrono::seconds delay, std::function<void()> task) {
    std::thread([delay, task = std::move(task)] {
      std::this_thread::sleep_for(delay);
      task();
    }).detach();
  };
  return s;
}

DesktopBackend windowsBackend(const WindowsShell& shell) {
  DesktopBackend b;
  b.userFolder = [shell](const std::string& kind) {
    return userFolder(kind, shell.userProfile(), shell.knownFolder);
  };
  b.openPath = [shell](const std::string& path) { (void)shell.shellOpen(path); };
  b.act = [shell](ActionKind kind, const std::string& target) { act(shell, kind, target); };
  b.launchSteps = windowsLaunchSteps(shell);
  b.lastResort = [shell](const appSpec& app) {
    (void)startCommand(shell, shellStartCommand(app.Exec));
  };
  b.saveScreenshot = [shell](const std::string& path) { return saveScreenshot(shell, path); };
  return b;
}

}  // namespace yaro
