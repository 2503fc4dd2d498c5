#include "desktop/windows/screenshot.h"

#include <mutex>

#include "core/replies.h"
#include "desktop/file_lookup.h"
#include "desktop/screenshot_name.h"
#include "desktop/windows/commands.h"

namespace yaro {
std::string windowsScreenshot(const Desktop& d, const std::tm& local) {
  static std::mutex oneAtATime;
  std::lock_guard<std::mutex> lock(oneAtATime);
  const std::string folder = userFolder("pictures", d.userProfile(), d.knownFolder);
  if (folder.empty()) return kScreenshotFailed;
  const Command c = screenshotCommand(freeScreenshotPath(folder, local));
  const auto out = d.runOut(c.program, c.args);
  return screenshotSaved(out.error, out.text) ? kScreenshotSaved : kScreenshotFailed;
}

}  // namespace yaro
