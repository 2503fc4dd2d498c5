#include "desktop/linux/backend.h"

#include <filesystem>

#include "desktop/linux/commands.h"
#include "desktop/linux/device_state.h"
#include "desktop/linux/launcher.h"
#include "desktop/linux/xdg_dirs.h"
#include "platform/desktop.h"

namespace yaro {
namespace {

namespace fs = std::filesystem;

// The first command is waited for; when it fails, the second is started. Locking: when the
// session manager cannot lock (no session of ours, say), the screensaver is asked instead.
// Power: the timer is set at once and then belongs to the service manager; when it cannot be
// set, a detached delay in a session of its own, so that the assistant's exit does not end it.
void firstElseSecond(const LinuxTools& t, const std::vector<Command>& commands) {
  const auto out = t.runOut(commands[0].program, commands[0].args);
  if (!out.status.ok())
    ignoreStatus(t.run(commands[1].program, commands[1].args), "the reply is said either way");
}

void act(const LinuxTools& t, ActionKind kind, const std::string& target) {
  switch (kind) {
    case ActionKind::lock:
    case ActionKind::restart:
    case ActionKind::shutdown:
      firstElseSecond(t, linuxActionCommands(kind, ""));
      return;
    case ActionKind::folder:
      // Without a home there is no folder to open, and xdg-open has nothing to work with.
      if (target.empty()) return;
      break;
    case ActionKind::app:
    case ActionKind::url:
    case ActionKind::file:
    case ActionKind::openPath:
    case ActionKind::volumeUp:
    case ActionKind::volumeDown:
    case ActionKind::mute:
    case ActionKind::unmute:
    case ActionKind::screenshot:
      break;
  }
  startFirst(t, linuxActionCommands(kind, target));
}

bool savedFile(const std::string& path) {
  std::error_code ec;
  const fs::path p = platform::toPath(path);
  return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0 && !ec;
}

// With the first screenshot program installed, waited for; saved only when the file is there
// and not empty.
bool saveScreenshot(const LinuxTools& t, const std::string& path) {
  std::error_code ec;
  fs::create_directories(platform::toPath(path).parent_path(), ec);
  for (const auto& c : linuxActionCommands(ActionKind::screenshot, path)) {
    if (t.findProgram(c.program).empty()) continue;
    t.runOut(c.program, c.args);
    return savedFile(path);
  }
  return false;
}

}  // namespace

LinuxTools systemLinuxTools() {
  LinuxTools t;
  t.run = platform::desktopRun;
  t.runOut = platform::desktopRunOut;
  t.getEnv = platform::getEnv;
  t.findProgram = platform::findProgram;
  return t;
}

bool startFirst(const LinuxTools& t, const std::vector<Command>& commands) {
  for (const auto& c : commands)
    if (t.run(c.program, c.args).ok()) return true;
  return false;
}

DesktopBackend linuxBackend(const LinuxTools& tools) {
  DesktopBackend b;
  b.userFolder = [tools](const std::string& kind) { return linuxUserFolder(tools, kind); };
  b.openPath = [tools](const std::string& path) {
    startFirst(tools, linuxActionCommands(ActionKind::file, path));
  };
  b.act = [tools](ActionKind kind, const std::string& target) { act(tools, kind, target); };
  b.launchSteps = linuxLaunchSteps(tools);
  b.lastResort = [tools](const AppSpec& app) { startByProgramName(tools, app); };
  b.saveScreenshot = [tools](const std::string& path) { return saveScreenshot(tools, path); };
  b.volumeLevel = [tools] { return linuxVolume(tools); };
  b.setVolume = [tools](int percent) { return linuxSetVolume(tools, percent); };
  b.battery = [tools]() -> Result<BatteryState> {
    return success(powerSupplyBattery(tools.powerSupplyFolder));
  };
  return b;
}

}  // namespace yaro
