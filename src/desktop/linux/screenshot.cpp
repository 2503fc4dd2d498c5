#include "desktop/linux/screenshot.h"

#include <filesystem>

#include "core/replies.h"
#include "desktop/linux/commands.h"
#include "desktop/linux/xdg_dirs.h"
#include "desktop/screenshot_name.h"
#include "platform/platform.h"

namespace yaro {
namespace {

namespace fs = std::filesystem;

bool savedFile(const std::string& path) {
  std::error_code ec;
  const fs::path p = platform::toPath(path);
  return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0 && !ec;
}

}  // namespace

std::string linuxScreenshot(const Desktop& d, const std::tm& local) {
  const std::string folder = linuxUserFolder(d, "pictures");
  if (folder.empty()) return kScreenshotFailed;
  std::error_code ec;
  fs::create_directories(platform::toPath(folder), ec);
  const std::string path = freeScreenshotPath(folder, local);
  for (const auto& c : linuxActionCommands(ActionKind::screenshot, path)) {
    if (d.findProgram(c.program).empty()) continue;
    d.runOut(c.program, c.args);
    return savedFile(path) ? kScreenshotSaved : kScreenshotFailed;
  }
  return kScreenshotFailed;
}

}  // namespace yaro
