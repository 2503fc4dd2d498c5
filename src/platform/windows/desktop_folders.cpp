// The Windows back end of the folder walks of the desktop actions.
#include <windows.h>

#include "platform/desktop.h"
#include "platform/windows/wide.h"

namespace yaro::platform {
namespace {

// Symbolic links and junctions are links; other reparse points (cloud placeholders of a synced
// Desktop, for one) are ordinary files and folders.
bool isLink(DWORD attrs, DWORD tag) {
  return (attrs & FILE_ATTRIBUTE_REPARSE_POINT) &&
         (tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT);
}

}  // namespace

Result<std::vector<FolderEntry>> listFolder(const std::string& path) {
  const std::wstring pattern = widen(path) + L"\\*";
  WIN32_FIND_DATAW data{};
  HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                              nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE)
    return failure<std::vector<FolderEntry>>(path + ": error " + std::to_string(GetLastError()));
  std::vector<FolderEntry> entries;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    EntryKind kind = EntryKind::file;
    if (isLink(data.dwFileAttributes, data.dwReserved0))
      kind = EntryKind::link;
    else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      kind = EntryKind::folder;
    entries.push_back({narrow(name), kind});
  } while (FindNextFileW(h, &data));
  FindClose(h);
  return success(std::move(entries));
}

EntryKind pathKind(const std::string& path) {
  if (path.empty()) return EntryKind::missing;
  // Attributes of the path itself; a folder behind a link at the path is listed through it.
  const DWORD attrs = GetFileAttributesW(widen(path).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return EntryKind::missing;
  return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::folder : EntryKind::file;
}

}  // namespace yaro::platform
