#include "desktop/linux/dispatcher.h"

#include "core/replies.h"
#include "desktop/file_lookup.h"
#include "desktop/linux/commands.h"
#include "desktop/linux/launcher.h"
#include "desktop/linux/screenshot.h"
#include "desktop/linux/xdg_dirs.h"
#include "platform/local_time.h"
#include "platform/platform.h"

namespace yaro {
namespace {

// The first command is waited for; when it fails, the second is started. Locking: when the
// session manager cannot lock (no session of ours, say), the screensaver is asked instead.
// Power: the timer is set at once and then belongs to the service manager; when it cannot be
// set, a detached delay in a session of its own, so that the assistant's exit does not end it.
void firstElseSecond(const Desktop& d, const std::vector<Command>& commands) {
  const auto out = d.runOut(commands[0].program, commands[0].args);
  if (!out.error.empty()) d.run(commands[1].program, commands[1].args);
}

std::string openFile(const Desktop& d, const std::string& name) {
  const std::string path = findFile(name, linuxSearchRoots(d));
  if (path.empty()) return kFileNotFound;
  startFirst(d, linuxActionCommands(ActionKind::file, path));
  return kFileOpened;
}

std::string openFolder(const Desktop& d, const std::string& kind) {
  // Without a home there is no folder to open, and xdg-open has nothing to work with.
  const std::string folder = linuxUserFolder(d, kind);
  if (!folder.empty()) startFirst(d, linuxActionCommands(ActionKind::folder, folder));
  return actionReply(ActionKind::folder);
}

}  // namespace

bool startFirst(const Desktop& d, const std::vector<Command>& commands) {
  for (const auto& c : commands)
    if (d.run(c.program, c.args).empty()) return true;
  return false;
}

std::string runLinuxAction(const Desktop& d, const Action& a) {
  switch (a.kind) {
    case ActionKind::app:
      return launchLinuxApp(d, a.app);
    case ActionKind::file:
      return openFile(d, a.arg);
    case ActionKind::openPath:
      if (a.arg.empty()) return kFileNotFound;
      startFirst(d, linuxActionCommands(ActionKind::file, a.arg));
      return kFileOpened;
    case ActionKind::folder:
      return openFolder(d, a.arg);
    case ActionKind::screenshot:
      return linuxScreenshot(d, localTimeNow());
    case ActionKind::lock:
    case ActionKind::restart:
    case ActionKind::shutdown:
      firstElseSecond(d, linuxActionCommands(a.kind, ""));
      break;
    case ActionKind::url:
    case ActionKind::mute:
    case ActionKind::volumeUp:
    case ActionKind::volumeDown:
      startFirst(d, linuxActionCommands(a.kind, a.arg));
      break;
  }
  return actionReply(a.kind);
}

}  // namespace yaro
