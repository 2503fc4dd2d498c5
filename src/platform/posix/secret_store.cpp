// The Linux key store: the Secret Service through libsecret when the session has one,
// otherwise an owner-only file.
#include "platform/secret_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/platform.h"

#ifdef YARO_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace yaro::platform {
namespace {

// What the file holds when the key itself lives in the Secret Service. It ends in a line
// feed, which a saved key never does (keys are trimmed), so it is never taken for a key.
constexpr const char* kMarker = "yaro:secret-service\n";

std::string folderOf(const std::string& path) {
  const std::filesystem::path parent = toPath(path).parent_path();
  return parent.empty() ? "." : fromPath(parent);
}

#ifdef YARO_HAVE_LIBSECRET
const SecretSchema* schema() {
  static const SecretSchema s = {"yaro.GeminiKey",
                                 SECRET_SCHEMA_NONE,
                                 {{"file", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
                                 0,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};
  return &s;
}

// Only a session that announces its bus is asked; D-Bus would otherwise try to start one.
bool sessionBus() { return !getEnv("DBUS_SESSION_BUS_ADDRESS").empty(); }

std::string absolute(const std::string& path) {
  std::error_code ec;
  const auto abs = std::filesystem::absolute(toPath(path), ec);
  return ec ? path : fromPath(abs.lexically_normal());
}

bool storeInService(const std::string& path, const std::string& secret) {
  if (!sessionBus()) return false;
  GError* error = nullptr;
  const bool ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, "Yaro Gemini key",
                                             secret.c_str(), nullptr, &error, "file",
                                             absolute(path).c_str(), nullptr);
  if (error) g_error_free(error);
  return ok;
}

std::optional<std::string> lookUpInService(const std::string& path) {
  if (!sessionBus()) return std::nullopt;
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "file",
                                             absolute(path).c_str(), nullptr);
  if (error) g_error_free(error);
  if (!found) return std::nullopt;
  std::string secret = found;
  secret_password_free(found);
  return secret;
}

void clearInService(const std::string& path) {
  if (!sessionBus()) return;
  GError* error = nullptr;
  secret_password_clear_sync(schema(), nullptr, &error, "file", absolute(path).c_str(), nullptr);
  if (error) g_error_free(error);
}
#else
bool storeInService(const std::string&, const std::string&) { return false; }
std::optional<std::string> lookUpInService(const std::string&) { return std::nullopt; }
void clearInService(const std::string&) {}
#endif

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string writeFileAtomic(const std::string& path, const std::string& bytes) {
  const std::string folder = folderOf(path);
  std::string temp = joinPath({folder, "." + fromPath(toPath(path).filename()) + ".XXXXXX"});
  const int fd = ::mkstemp(temp.data());  // created with mode 0600
  if (fd < 0) return std::string("create temporary file: ") + std::strerror(errno);
  const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    std::string err = std::string("write key file: ") + std::strerror(errno);
    ::unlink(temp.c_str());
    return err;
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return "";
}

std::string saveSecret(const std::string& path, const std::string& secret) {
  ::chmod(folderOf(path).c_str(), 0700);  // best effort: the folder may not be ours
  if (storeInService(path, secret)) return writeFileAtomic(path, kMarker);
  return writeFileAtomic(path, secret);
}

std::optional<std::string> loadSecret(const std::string& path) {
  const auto content = readSecretFile(path);
  if (!content) return std::nullopt;
  if (*content == kMarker) return lookUpInService(path);
  return *content;
}

void removeSecret(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(toPath(path), ec);
  clearInService(path);
}

}  // namespace yaro::platform
