#include "desktop/windows/dispatcher.h"

#include "core/replies.h"
#include "desktop/file_lookup.h"
#include "desktop/windows/commands.h"
#include "desktop/windows/launcher.h"
#include "desktop/windows/screenshot.h"
#include "platform/local_time.h"

namespace yaro {
namespace {

// The delay that the power replies announce.
constexpr std::chrono::seconds kPowerDelay{5};

std::string openPath(const Desktop& d, const std::string& path) {
  if (path.empty()) return kFileNotFound;
  d.shellOpen(path);
  return kFileOpened;
}

}  // namespace

std::string findWindowsFile(const Desktop& d, const std::string& name) {
  return findFile(name, fileSearchRoots(d.userProfile(), d.knownFolder));
}

std::string runWindowsAction(const Desktop& d, const Action& a) {
  const ActionKind kind = a.kind;
  switch (kind) {
    case ActionKind::app:
      return launchApp(d, a.app);
    case ActionKind::file:
      return openPath(d, findWindowsFile(d, a.arg));
    case ActionKind::openPath:
      return openPath(d, a.arg);
    case ActionKind::screenshot:
      return windowsScreenshot(d, localTimeNow());
    default:
      break;  // the fixed kinds, by their one command below
  }
  const std::string folder =
      kind == ActionKind::folder ? userFolder(a.arg, d.userProfile(), d.knownFolder) : "";
  const auto command = actionCommand(kind, a.arg, folder);
  if (!command) return actionReply(kind);
  if (kind == ActionKind::restart || kind == ActionKind::shutdown) {
    // The page still speaks the reply; then Windows shuts down, asking about unsaved work.
    d.later(kPowerDelay, [run = d.run, c = *command] { run(c.program, c.args); });
  } else if (command->shown) {
    d.runShown(command->program, command->args);
  } else {
    d.run(command->program, command->args);
  }
  return actionReply(kind);
}

}  // namespace yaro
