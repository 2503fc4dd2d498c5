#include "desktop/windows/backend.h"

#include <filesystem>
#include <thread>

#include "common/utf8.h"
#include "desktop/file_lookup.h"
#include "desktop/windows/commands.h"
#include "desktop/windows/launcher.h"
#include "platform/desktop.h"
#include "platform/system_controls.h"

namespace yaro {
namespace {

// The delay that the power replies announce.
constexpr std::chrono::seconds kPowerDelay{5};
// One press of a volume key moves the level by 2 points.
constexpr int kVolumeStep = 2;
// Why an action's own failure is dropped.
constexpr char kNoReplyChange[] = "its errors change nothing of the reply";

void act(const WindowsShell& s, ActionKind kind, const std::string& target) {
  // Done in-process; their errors change nothing of the reply, as a start error does not.
  switch (kind) {
    case ActionKind::lock:
      ignoreStatus(s.lockScreen(), kNoReplyChange);
      return;
    case ActionKind::mute:
      ignoreStatus(s.setMute(true), kNoReplyChange);
      return;
    case ActionKind::unmute:
      ignoreStatus(s.setMute(false), kNoReplyChange);
      return;
    case ActionKind::volumeUp:
      ignoreStatus(s.stepVolume(kVolumeStep), kNoReplyChange);
      return;
    case ActionKind::volumeDown:
      ignoreStatus(s.stepVolume(-kVolumeStep), kNoReplyChange);
      return;
    case ActionKind::app:
    case ActionKind::url:
    case ActionKind::folder:
    case ActionKind::file:
    case ActionKind::openPath:
    case ActionKind::screenshot:
    case ActionKind::shutdown:
    case ActionKind::restart:
      break;
  }
  const auto command = actionCommand(kind, target);
  if (!command) return;
  if (kind == ActionKind::restart || kind == ActionKind::shutdown) {
    // The page still speaks the reply; then Windows shuts down, asking about unsaved work.
    s.later(kPowerDelay, [run = s.run, c = *command] {
      ignoreStatus(run(c.program, c.args), "the reply was said seconds ago");
    });
  } else {
    ignoreStatus(startCommand(s, *command), kNoReplyChange);
  }
}

// Saved only when the file is there and not empty.
bool saveScreenshot(const WindowsShell& s, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p = platform::toPath(path);
  fs::create_directories(p.parent_path(), ec);
  if (!s.saveScreenPng(path).ok()) return false;
  return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0 && !ec;
}

Result<BatteryState> battery(const WindowsShell& s) {
  YARO_TRY_ASSIGN(const platform::PowerState p, s.readPower());
  if (p.hasBattery && p.percent < 0) return failure("battery level unknown");
  constexpr int kMinute = 60;
  return success(BatteryState{p.hasBattery, p.percent, p.charging, p.onMains,
                              p.secondsLeft < 0 ? -1 : p.secondsLeft / kMinute});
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
  s.saveScreenPng = platform::saveScreenPng;
  s.stepVolume = platform::stepVolume;
  s.setMute = platform::setMute;
  s.lockScreen = platform::lockScreen;
  s.readVolume = platform::readVolume;
  s.setVolume = platform::setVolume;
  s.readPower = platform::readPower;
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
  b.openPath = [shell](const std::string& path) {
    ignoreStatus(shell.shellOpen(path), "the dispatcher has already chosen its reply");
  };
  b.act = [shell](ActionKind kind, const std::string& target) { act(shell, kind, target); };
  b.launchSteps = windowsLaunchSteps(shell);
  b.lastResort = [shell](const AppSpec& app) {
    ignoreStatus(startCommand(shell, shellStartCommand(app.exec)),
                 "the last resort: nothing is left to try");
  };
  b.saveScreenshot = [shell](const std::string& path) { return saveScreenshot(shell, path); };
  b.volumeLevel = [shell]() -> Result<int> {
    YARO_TRY_ASSIGN(const platform::VolumeLevel v, shell.readVolume());
    return success(v.percent);
  };
  b.setVolume = shell.setVolume;
  b.battery = [shell] { return battery(shell); };
  return b;
}

}  // namespace yaro
