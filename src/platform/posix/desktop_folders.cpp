// The Linux back end of the folder walks of the desktop actions.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/desktop.h"

namespace yaro::platform {
namespace {

EntryKind kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::folder;
  if (S_ISLNK(mode)) return EntryKind::link;
  if (S_ISREG(mode)) return EntryKind::file;
  return EntryKind::other;
}

EntryKind kindOf(unsigned char type) {
  switch (type) {
    case DT_DIR:
      return EntryKind::folder;
    case DT_LNK:
      return EntryKind::link;
    case DT_REG:
      return EntryKind::file;
    default:
      return EntryKind::other;
  }
}

}  // namespace

Result<std::vector<FolderEntry>> listFolder(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return failure<std::vector<FolderEntry>>(path + ": " + std::strerror(errno));
  std::vector<FolderEntry> entries;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    EntryKind kind = kindOf(e->d_type);
    if (e->d_type == DT_UNKNOWN) {
      std::string full = path;
      full += '/';
      full += name;
      struct stat st {};
      kind = ::lstat(full.c_str(), &st) == 0 ? kindOf(st.st_mode) : EntryKind::other;
    }
    entries.push_back({name, kind});
  }
  ::closedir(dir);
  return success(std::move(entries));
}

EntryKind pathKind(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return EntryKind::missing;
  return kindOf(st.st_mode);
}

}  // namespace yaro::platform
