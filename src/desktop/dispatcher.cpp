#include "desktop/dispatcher.h"

#include <mutex>

#include "common/utf8.h"
#include "core/replies.h"
#include "desktop/file_lookup.h"
#include "desktop/launch_target.h"
#include "desktop/screenshot_name.h"
#include "platform/local_time.h"

namespace yaro {
namespace {

std::string openFound(const DesktopBackend& b, const std::string& path) {
  if (path.empty()) return kFileNotFound;
  b.openPath(path);
  return kFileOpened;
}

}  // namespace

std::string findByStemThenName(const AppSpec& app,
                               const std::function<std::string(const std::string&)>& find) {
  std::string found = find(execStem(app.exec));
  if (found.empty()) found = find(utf8::lower(app.name));
  return found;
}

std::string findUserFile(const DesktopBackend& b, const std::string& name) {
  return findFile(name, searchRoots(b.userFolder));
}

std::string launchApp(const DesktopBackend& b, const AppSpec& app) {
  for (const auto& step : b.launchSteps)
    if (step(app)) return sayOpened(app.name);
  b.lastResort(app);
  return sayTried(app.name);
}

std::string saveScreenshot(const DesktopBackend& b, const std::tm& local) {
  static std::mutex oneAtATime;
  std::lock_guard<std::mutex> lock(oneAtATime);
  const std::string folder = b.userFolder("pictures");
  if (folder.empty()) return kScreenshotFailed;
  return b.saveScreenshot(freeScreenshotPath(folder, local)) ? kScreenshotSaved : kScreenshotFailed;
}

std::string runAction(const DesktopBackend& b, const Action& a) {
  switch (a.kind) {
    case ActionKind::app:
      return launchApp(b, a.app);
    case ActionKind::file:
      return openFound(b, findUserFile(b, a.arg));
    case ActionKind::openPath:
      return openFound(b, a.arg);
    case ActionKind::screenshot:
      return saveScreenshot(b, localTimeNow());
    case ActionKind::folder:
      b.act(a.kind, b.userFolder(a.arg));
      break;
    case ActionKind::url:
    case ActionKind::lock:
    case ActionKind::mute:
    case ActionKind::unmute:
    case ActionKind::volumeUp:
    case ActionKind::volumeDown:
    case ActionKind::restart:
    case ActionKind::shutdown:
      b.act(a.kind, a.arg);
      break;
  }
  return actionReply(a.kind);
}

}  // namespace yaro
