#include "desktop/linux/launcher.h"

#include "common/utf8.h"
#include "core/replies.h"
#include "desktop/launch_target.h"
#include "desktop/linux/commands.h"
#include "desktop/linux/desktop_entries.h"
#include "desktop/linux/dispatcher.h"
#include "desktop/linux/xdg_dirs.h"

namespace yaro {

std::string launchLinuxApp(const Desktop& d, const std::string& arg) {
  const LaunchTarget t = splitLaunchArg(arg);
  const std::string stem = execStem(t.exec);

  if (!t.exec.empty() && t.exec.back() == ':') {
    if (!isSettingsScheme(t.exec)) {
      // Opens when a handler for the scheme is installed, as on Windows.
      startFirst(d, {schemeCommand(t.exec)});
      return sayOpened(t.name);
    }
    if (startFirst(d, settingsCommands())) return sayOpened(t.name);
  }
  if (startFirst(d, knownProgramCommands(t.exec))) return sayOpened(t.name);

  const auto folders = applicationFolders(d);
  DesktopEntryMatch entry = desktopEntryMatch(d, folders, stem);
  if (entry.path.empty()) entry = desktopEntryMatch(d, folders, utf8::lower(t.name));
  if (!entry.path.empty() && startFirst(d, desktopEntryCommands(entry.id, entry.path)))
    return sayOpened(t.name);

  // Left to PATH, which still finds programs that the places above do not know.
  if (isPlainProgramName(stem)) d.run(stem, {});
  return sayTried(t.name);
}

}  // namespace yaro
