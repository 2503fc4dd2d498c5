#include "desktop/linux/launcher.h"

#include "common/utf8.h"
#include "core/replies.h"
#include "desktop/launch_target.h"
#include "desktop/linux/commands.h"
#include "desktop/linux/desktop_entries.h"
#include "desktop/linux/dispatcher.h"
#include "desktop/linux/xdg_dirs.h"

namespace yaro {

std::string launchLinuxApp(const Desktop& d, const appSpec& app) {
  const std::string stem = execStem(app.Exec);

  if (!app.Exec.empty() && app.Exec.back() == ':') {
    if (!isSettingsScheme(app.Exec)) {
      // Opens when a handler for the scheme is installed, as on Windows.
      startFirst(d, {schemeCommand(app.Exec)});
      return sayOpened(app.Name);
    }
    if (startFirst(d, settingsCommands())) return sayOpened(app.Name);
  }
  if (startFirst(d, knownProgramCommands(app.Exec))) return sayOpened(app.Name);

  const auto folders = applicationFolders(d);
  DesktopEntryMatch entry = desktopEntryMatch(d, folders, stem);
  if (entry.path.empty()) entry = desktopEntryMatch(d, folders, utf8::lower(app.Name));
  if (!entry.path.empty() && startFirst(d, desktopEntryCommands(entry.id, entry.path)))
    return sayOpened(app.Name);

  // Left to PATH, which still finds programs that the places above do not know.
  if (isPlainProgramName(stem)) d.run(stem, {});
  return sayTried(app.Name);
}

}  // namespace yaro
