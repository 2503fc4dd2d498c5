#include "desktop/file_lookup.h"

#include "common/utf8.h"
#include "desktop/folder_walk.h"
#include "platform/platform.h"

namespace yaro {

std::string userFolder(const std::string& kind, const std::string& profile,
                       const KnownFolders& known) {
  if (known) {
    std::string folder = known(kind);
    if (!folder.empty()) return folder;
  }
  // Without a profile a relative "Desktop" would name a folder of the working folder.
  if (profile.empty()) return "";
  if (kind == "desktop") return platform::joinPath({profile, "Desktop"});
  if (kind == "documents") return platform::joinPath({profile, "Documents"});
  if (kind == "downloads") return platform::joinPath({profile, "Downloads"});
  if (kind == "pictures") return platform::joinPath({profile, "Pictures"});
  return platform::joinPath({profile});
}

std::vector<std::string> searchRoots(const KnownFolders& folderOf) {
  std::vector<std::string> roots;
  for (const char* kind : {"desktop", "documents", "downloads", "pictures"}) {
    std::string folder = folderOf(kind);
    if (!folder.empty()) roots.push_back(std::move(folder));
  }
  return roots;
}

std::vector<std::string> fileSearchRoots(const std::string& profile, const KnownFolders& known) {
  return searchRoots([&](const std::string& kind) { return userFolder(kind, profile, known); });
}

std::string findFile(const std::string& query, const std::vector<std::string>& roots,
                     std::size_t budget) {
  const std::string needle = utf8::lower(query);
  std::size_t visited = 0;
  std::string found;
  for (const auto& root : roots) {
    if (!found.empty()) break;
    walkTree(root, [&](const WalkEntry& e) {
      if (++visited > budget) return false;
      if (e.folder) return true;
      if (utf8::lower(e.name).find(needle) == std::string::npos) return true;
      found = e.path;
      return false;
    });
  }
  return found;
}

}  // namespace yaro
