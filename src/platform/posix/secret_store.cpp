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

#include "platform/posix/shared_library.h"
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
constexpr const char* kLibsecret = "libsecret-1.so.0";

// The functions of libsecret the store calls, opened on first use (see shared_library.h).
struct Secret {
  decltype(&::secret_password_store_sync) store = nullptr;
  decltype(&::secret_password_lookup_sync) lookup = nullptr;
  decltype(&::secret_password_clear_sync) clear = nullptr;
  decltype(&::secret_password_free) free = nullptr;
  decltype(&::g_error_free) errorFree = nullptr;  // glib comes with libsecret
  bool ok = false;
};

Secret openLibsecret() {
  Secret s;
  const SharedLibrary lib = openLibrary(kLibsecret);
  s.ok = bindSymbol(lib, "secret_password_store_sync", s.store) &&
         bindSymbol(lib, "secret_password_lookup_sync", s.lookup) &&
         bindSymbol(lib, "secret_password_clear_sync", s.clear) &&
         bindSymbol(lib, "secret_password_free", s.free) &&
         bindSymbol(lib, "g_error_free", s.errorFree);
  return s;
}

// Opened by the first key operation that reaches for the Secret Service; never unloaded.
const Secret& libsecret() {
  static const Secret s = openLibsecret();
  return s;
}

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
// A session without libsecret keeps the key in the owner-only file.
bool serviceReachable() { return !getEnv("DBUS_SESSION_BUS_ADDRESS").empty() && libsecret().ok; }

std::string absolute(const std::string& path) {
  std::error_code ec;
  const auto abs = std::filesystem::absolute(toPath(path), ec);
  return ec ? path : fromPath(abs.lexically_normal());
}

bool storeInService(const std::string& path, const std::string& secret) {
  if (!serviceReachable()) return false;
  GError* error = nullptr;
  const bool ok =
      libsecret().store(schema(), SECRET_COLLECTION_DEFAULT, "Yaro Gemini key", secret.c_str(),
                        nullptr, &error, "file", absolute(path).c_str(), nullptr);
  if (error) libsecret().errorFree(error);
  return ok;
}

std::optional<std::string> lookUpInService(const std::string& path) {
  if (!serviceReachable()) return std::nullopt;
  GError* error = nullptr;
  gchar* found =
      libsecret().lookup(schema(), nullptr, &error, "file", absolute(path).c_str(), nullptr);
  if (error) libsecret().errorFree(error);
  if (!found) return std::nullopt;
  std::string secret = found;
  libsecret().free(found);
  return secret;
}

void clearInService(const std::string& path) {
  if (!serviceReachable()) return;
  GError* error = nullptr;
  libsecret().clear(schema(), nullptr, &error, "file", absolute(path).c_str(), nullptr);
  if (error) libsecret().errorFree(error);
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

// ".<name>.": the start of the temporary files of `path` (mkstemp adds six characters).
std::string temporaryPrefix(const std::string& path) {
  std::string hidden = ".";  // built by appending: g++ 12 warns wrongly about "." + name
  hidden += fromPath(toPath(path).filename());
  hidden += ".";
  return hidden;
}

constexpr std::size_t kTemporarySuffix = 6;  // mkstemp's XXXXXX

}  // namespace

Status writeFileAtomic(const std::string& path, const std::string& bytes) {
  const std::string folder = folderOf(path);
  std::string temp = joinPath({folder, temporaryPrefix(path) + std::string(kTemporarySuffix, 'X')});
  const auto failed = [&path](int err) {
    return failure("write " + path + ": " + std::strerror(err));
  };
  const int fd = ::mkstemp(temp.data());  // created with mode 0600
  if (fd < 0) return failed(errno);
  int err = 0;
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return failed(err);
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

void removeStaleTemporaries(const std::string& path) {
  const std::string prefix = temporaryPrefix(path);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(toPath(folderOf(path)), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = fromPath(it->path().filename());
    if (name.size() == prefix.size() + kTemporarySuffix && name.rfind(prefix, 0) == 0) {
      std::error_code ignored;  // one that cannot go is tried again at the next start
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

Status saveSecret(const std::string& path, const std::string& secret) {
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

bool secretUnreadable(const std::string&) { return false; }

void removeSecret(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(toPath(path), ec);
  clearInService(path);
}

}  // namespace yaro::platform
