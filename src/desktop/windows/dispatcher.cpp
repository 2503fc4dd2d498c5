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

std::string runWindowsAction(const Desktop& d, const std::string& kind, const std::string& arg) {
  if (kind == "app") return launchApp(d, arg);
  if (kind == "file") return openPath(d, findWindowsFile(d, arg));
  if (kind == "open_path") return openPath(d, arg);
  if (kind == "screenshot") return windowsScreenshot(d, localTimeNow());
  const std::string folder =
      kind == "folder" ? userFolder(arg, d.userProfile(), d.knownFolder) : "";
  const auto command = actionCommand(kind, arg, folder);
  if (!command) return actionReply(kind);
  if (kind == "restart" || kind == "shutdown") {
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
