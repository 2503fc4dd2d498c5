#include "desktop/screenshot_name.h"

#include <cstdio>
#include <filesystem>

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

std::string screenshotFileName(const std::tm& local, int attempt) {
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  char name[80];
  if (attempt > 1)
    std::snprintf(name, sizeof name, "Yaro-%s-%d.png", stamp, attempt);
  else
    std::snprintf(name, sizeof name, "Yaro-%s.png", stamp);
  return name;
}

std::string freeScreenshotPath(const std::string& folder, const std::tm& local) {
  std::string path;
  for (int attempt = 1; attempt <= kNameTries; ++attempt) {
    path = platform::joinPath({folder, screenshotFileName(local, attempt)});
    if (!taken(path)) break;
  }
  return path;
}

}  // namespace yaro
