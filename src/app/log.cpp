#include "app/log.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/local_time.h"
#include "platform/platform.h"

namespace yaro {
namespace {

std::mutex logMu;
std::FILE* logFile = nullptr;  // null: standard error

std::FILE* openAppend(const std::string& path) {
#ifdef _WIN32
  // Opened without inheritance from the start (no security attributes), as O_CLOEXEC does
  // below: a child started while the log opens never gets its handle.
  HANDLE h = CreateFileW(platform::toPath(path).c_str(), FILE_APPEND_DATA,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_APPEND | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  std::FILE* f = _fdopen(fd, "ab");
  if (!f) _close(fd);
  return f;
#else
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "a");
  if (!f) ::close(fd);
  return f;
#endif
}

}  // namespace

void setupLog() {
  const std::string folder = platform::yaroFolder();
  if (folder.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(platform::toPath(folder), ec);
  std::FILE* f = openAppend(platform::joinPath({folder, "yaro.log"}));
  if (!f) return;
  std::lock_guard<std::mutex> lock(logMu);
  logFile = f;
}

void logLine(const std::string& message) {
  const std::tm tm = localTimeNow();
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &tm);
  const std::string line = stamp + message + "\n";
  std::lock_guard<std::mutex> lock(logMu);
  std::FILE* out = logFile ? logFile : stderr;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

}  // namespace yaro
