#include "desktop/windows/screenshot.h"

#include <filesystem>
#include <mutex>

#include "core/replies.h"
#include "desktop/file_lookup.h"
#include "desktop/linux/dispatcher.h"
#include "desktop/windows/commands.h"
#include "platform/platform.h"

namespace yaro {
namespace {

// Enough for a burst of screenshots within one second.
constexpr int kNameTries = 100;

bool taken(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(platform::toPath(path), ec));
}

}  // namespace

std::string freeScreenshotPath(const std::string& folder, const std::tm& local) {
  std::string path;
  for (int attempt = 1; attempt <= kNameTries; ++attempt) {
    path = platform::joinPath({folder, screenshotFileName(local, attempt)});
    if (!taken(path)) break;
  }
  return path;
}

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
