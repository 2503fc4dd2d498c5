#include "desktop/linux/xdg_dirs.h"

#include <algorithm>

#include "desktop/file_lookup.h"
#include "platform/platform.h"

namespace yaro {
namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string env(const LinuxTools& d, const char* name) { return d.getEnv ? d.getEnv(name) : ""; }

}  // namespace

std::string linuxHome(const LinuxTools& d) {
  // A relative home would name folders of the working folder.
  for (const char* name : {"USERPROFILE", "HOME"})
    if (std::string v = env(d, name); isAbsolute(v)) return v;
  return "";
}

std::string xdgUserDirName(const std::string& kind) {
  if (kind == "desktop") return "DESKTOP";
  if (kind == "documents") return "DOCUMENTS";
  if (kind == "downloads") return "DOWNLOAD";
  if (kind == "pictures") return "PICTURES";
  return "";
}

std::string acceptedUserDir(const std::string& kind, const std::string& printed,
                            const std::string& home) {
  if (!isAbsolute(printed) || printed.find('\n') != std::string::npos) return "";
  std::string folder = platform::joinPath({printed});
  if (kind != "desktop" && folder == platform::joinPath({home})) return "";
  return folder;
}

std::string linuxUserFolder(const LinuxTools& d, const std::string& kind) {
  const std::string home = linuxHome(d);
  if (home.empty()) return "";
  const std::string name = xdgUserDirName(kind);
  if (!name.empty() && home == env(d, "HOME")) {
    const auto out = d.runOut("xdg-user-dir", {name});
    if (out.status.ok()) {
      std::string folder = acceptedUserDir(kind, out.text, home);
      if (!folder.empty()) return folder;
    }
  }
  return userFolder(kind, home);
}

std::vector<std::string> applicationFolders(const LinuxTools& d) {
  std::vector<std::string> data;
  if (std::string home = env(d, "XDG_DATA_HOME"); isAbsolute(home)) {
    data.push_back(home);
  } else if (std::string base = linuxHome(d); !base.empty()) {
    data.push_back(platform::joinPath({base, ".local", "share"}));
  }
  const std::string dirs = env(d, "XDG_DATA_DIRS");
  if (dirs.empty()) {
    data.insert(data.end(), {"/usr/local/share", "/usr/share"});
  } else {
    std::size_t start = 0;
    while (start <= dirs.size()) {
      std::size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      if (std::string dir = dirs.substr(start, end - start); isAbsolute(dir)) data.push_back(dir);
      start = end + 1;
    }
  }
  std::vector<std::string> folders;
  for (const auto& dir : data) {
    std::string folder = platform::joinPath({dir, "applications"});
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  }
  return folders;
}

}  // namespace yaro
