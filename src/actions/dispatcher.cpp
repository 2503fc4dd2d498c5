#include "actions/dispatcher.h"

#include "actions/commands.h"
#include "actions/file_lookup.h"
#include "actions/launcher.h"
#include "actions/linux_dispatcher.h"
#include "actions/replies.h"
#include "actions/xdg_dirs.h"

namespace yaro {
namespace {

std::string openFile(const Desktop& d, const std::string& name) {
  const std::string path = findFile(name, fileSearchRoots(d.userProfile()));
  if (path.empty()) return kFileNotFound;
  d.shellOpen(path);
  return kFileOpened;
}

std::string screenshot(const Desktop& d, const Command& c) {
  const auto out = d.runOut(c.program, c.args);
  return screenshotSaved(out.error, out.text) ? kScreenshotSaved : kScreenshotFailed;
}

}  // namespace

std::string findUserFile(const Desktop& d, const std::string& name) {
  if (d.tools == Desktop::Tools::linuxDesktop) return findFile(name, linuxSearchRoots(d));
  return findFile(name, fileSearchRoots(d.userProfile()));
}

std::string runAction(const Desktop& d, const std::string& kind, const std::string& arg) {
  if (d.tools == Desktop::Tools::linuxDesktop) return runLinuxAction(d, kind, arg);
  if (kind == "app") return launchApp(d, arg);
  if (kind == "file") return openFile(d, arg);
  if (kind == "open_path") {
    if (arg.empty()) return kFileNotFound;
    d.shellOpen(arg);
    return kFileOpened;
  }
  const std::string folder = kind == "folder" ? userFolder(arg, d.userProfile()) : "";
  const auto command = actionCommand(kind, arg, folder);
  if (!command) return actionReply(kind);
  if (kind == "screenshot") return screenshot(d, *command);
  d.run(command->program, command->args);
  return actionReply(kind);
}

}  // namespace yaro
