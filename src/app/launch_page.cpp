#include "app/launch_page.h"

#include <chrono>
#include <filesystem>

#include "app/log.h"
#include "common/url.h"
#include "http/access_key.h"
#include "platform/platform.h"
#include "platform/secret_store.h"

namespace yaro {
namespace {

constexpr const char* kPrefix = "launch-";
constexpr const char* kSuffix = ".html";
// Well past a code's life, so a page a slow browser has not read yet is never taken away.
constexpr auto kStaleAfter = std::chrono::minutes(5);

std::string escapeHtml(const std::string& s) {
  std::string out;
  for (const char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void removeStalePages(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto cutoff = fs::file_time_type::clock::now() - kStaleAfter;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = platform::fromPath(it->path().filename());
    if (name.rfind(kPrefix, 0) != 0 || !name.ends_with(kSuffix)) continue;
    std::error_code timeEc;
    const auto written = fs::last_write_time(it->path(), timeEc);
    std::error_code removeEc;
    if (!timeEc && written < cutoff) fs::remove(it->path(), removeEc);
  }
}

}  // namespace

std::string forwardingPage(const std::string& url) {
  const std::string attr = escapeHtml(url);
  return "<!doctype html>\n<html lang=\"ar\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
         "<meta name=\"referrer\" content=\"no-referrer\">"
         "<meta http-equiv=\"refresh\" content=\"0;url=" +
         attr + "\"><title>يارو</title></head>\n<body><a href=\"" + attr +
         "\">يارو</a></body></html>\n";
}

std::string fileUrl(const std::string& path) {
  std::string slashes = path;
  for (char& c : slashes)
    if (c == '\\') c = '/';
  // A drive path gets the slash that starts every absolute file: path.
  if (slashes.empty() || slashes[0] != '/') slashes.insert(0, 1, '/');
  return "file://" + escapeFilePath(slashes);
}

Result<std::string> writeLaunchPage(const std::string& folder, const std::string& url) {
  if (folder.empty()) return failure<std::string>("no per-user folder");
  std::error_code ec;
  std::filesystem::create_directories(platform::toPath(folder), ec);
  removeStalePages(platform::toPath(folder));
  YARO_TRY_ASSIGN(const std::string name, randomHex(8));
  const std::string path = platform::joinPath({folder, kPrefix + name + kSuffix});
  YARO_TRY(platform::writeFileAtomic(path, forwardingPage(url)));
  return success(fileUrl(path));
}

}  // namespace yaro

namespace yaro {

void openLaunchWindow(const std::string& pageUrl, const std::string& code) {
  if (!code.empty()) {
    const auto page = writeLaunchPage(platform::yaroFolder(), pageUrl + "?launch=" + code);
    if (page.ok()) {
      platform::openAppWindow(page.value());
      return;
    }
    logLine("window: cannot write the launch page: " + page.error());
  }
  platform::openAppWindow(pageUrl);
}

}  // namespace yaro
