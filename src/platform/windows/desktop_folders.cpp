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

// The same path in the form without the MAX_PATH limit ("\\?\C:\..." or
// "\\?\UNC\server\share\..."), for a full path; other paths stay as they are. That form
// takes no "/" and no "." or ".." elements, so the path is cleaned first.
std::wstring extendedPath(const std::string& path) {
  const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
  const bool unc = path.size() >= 3 && (path[0] == '\\' || path[0] == '/') &&
                   (path[1] == '\\' || path[1] == '/') && path[2] != '?' && path[2] != '.';
  if (!drive && !unc) return widen(path);
  const std::string clean = joinPath({path});
  return drive ? L"\\\\?\\" + widen(clean) : L"\\\\?\\UNC\\" + widen(clean.substr(2));
}

}  // namespace

Result<std::vector<FolderEntry>> listFolder(const std::string& path) {
  std::wstring pattern = extendedPath(path);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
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
  const DWORD attrs = GetFileAttributesW(extendedPath(path).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return EntryKind::missing;
  return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::folder : EntryKind::file;
}

}  // namespace yaro::platform
