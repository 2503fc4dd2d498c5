#include <vector>

#include "platform/platform.h"

namespace yaro::platform {
namespace {

bool isSep(char c) { return c == '/' || c == '\\'; }

// Cleans a path in the manner of a lexical path cleaner: one separator between elements,
// no "." elements, ".." removing the element before it where there is one.
std::string clean(const std::string& path) {
  if (path.empty()) return ".";
  std::string root;
  std::size_t i = 0;
#ifdef _WIN32
  if (path.size() >= 2 && path[1] == ':') {
    root = path.substr(0, 2);
    i = 2;
  }
  if (i < path.size() && isSep(path[i])) root += kPathSep;
  if (i == 0 && path.size() >= 2 && isSep(path[0]) && isSep(path[1])) root = "\\\\";
#else
  if (isSep(path[0])) root = "/";
#endif
  std::vector<std::string> elems;
  while (i < path.size()) {
    while (i < path.size() && isSep(path[i])) ++i;
    std::size_t j = i;
#ifdef _WIN32
    while (j < path.size() && !isSep(path[j])) ++j;
#else
    while (j < path.size() && path[j] != '/') ++j;
#endif
    std::string e = path.substr(i, j - i);
    i = j;
    if (e.empty() || e == ".") continue;
    if (e == ".." && !elems.empty() && elems.back() != "..") {
      elems.pop_back();
    } else if (e == ".." && !root.empty()) {
      continue;
    } else {
      elems.push_back(std::move(e));
    }
  }
  std::string out = root;
  for (std::size_t k = 0; k < elems.size(); ++k) {
    if (k) out += kPathSep;
    out += elems[k];
  }
  return out.empty() ? "." : out;
}

}  // namespace

std::string joinPath(const std::vector<std::string>& parts) {
  std::string joined;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!joined.empty()) joined += kPathSep;
    joined += p;
  }
  return joined.empty() ? "" : clean(joined);
}

std::filesystem::path toPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string fromPath(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  const auto st = std::filesystem::status(toPath(path), ec);
  return !ec && std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

std::string yaroFolder() {
  const std::string data = dataDir();
  return data.empty() ? "" : joinPath({data, "Yaro"});
}

}  // namespace yaro::platform
