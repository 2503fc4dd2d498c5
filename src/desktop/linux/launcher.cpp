#include "desktop/linux/launcher.h"

#include "desktop/launch_target.h"
#include "desktop/linux/commands.h"
#include "desktop/linux/desktop_entries.h"
#include "desktop/linux/xdg_dirs.h"

namespace yaro {

std::vector<LaunchStep> linuxLaunchSteps(const LinuxTools& t) {
  return {
      [t](const AppSpec& app) {
        if (app.exec.empty() || app.exec.back() != ':') return false;
        if (isSettingsScheme(app.exec)) return startFirst(t, settingsCommands());
        // Opens when a handler for the scheme is installed, as on Windows.
        startFirst(t, {schemeCommand(app.exec)});
        return true;
      },
      [t](const AppSpec& app) { return startFirst(t, knownProgramCommands(app.exec)); },
      [t](const AppSpec& app) {
        const auto folders = applicationFolders(t);
        DesktopEntryMatch entry;
        findByStemThenName(app, [&](const std::string& needle) {
          entry = desktopEntryMatch(t, folders, needle);
          return entry.path;
        });
        return !entry.path.empty() && startFirst(t, desktopEntryCommands(entry.id, entry.path));
      },
  };
}

void startByProgramName(const LinuxTools& t, const AppSpec& app) {
  // Left to PATH, which still finds programs that the places above do not know.
  const std::string stem = execStem(app.exec);
  if (isPlainProgramName(stem))
    ignoreStatus(t.run(stem, {}), "the last way to start it: nothing is left to try");
}

}  // namespace yaro
