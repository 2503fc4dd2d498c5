// Reading the key file.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/platform.h"
#include "platform/secret_store.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace yaro::platform {

#ifdef _WIN32

std::optional<std::string> readSecretFile(const std::string& path) {
  // Shared for reading, writing and deleting: a save that replaces the file, or a removal,
  // while this read is under way goes ahead (the C runtime's open would make them fail).
  HANDLE h = CreateFileW(toPath(path).wstring().c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> content;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(h, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    std::string bytes;
    char buf[4096];
    DWORD n = 0;
    bool ok = true;
    while ((ok = ReadFile(h, buf, sizeof buf, &n, nullptr)) && n > 0) bytes.append(buf, n);
    if (ok) content = std::move(bytes);
  }
  CloseHandle(h);
  return content;
}

#else

std::optional<std::string> readSecretFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(toPath(path), ec)) return std::nullopt;
  try {
    std::ifstream in(toPath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return content;
  } catch (const std::exception&) {  // a read error inside the stream buffer
    return std::nullopt;
  }
}

#endif

}  // namespace yaro::platform
