// The Windows key store: the key protected with the Data Protection API for the current user.
#include <windows.h>

#include "platform/secret_store.h"
// wincrypt.h needs windows.h before it.
#include <wincrypt.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/platform.h"

namespace yaro::platform {
namespace {

DATA_BLOB blobOf(const std::string& bytes) {
  DATA_BLOB b;
  b.cbData = static_cast<DWORD>(bytes.size());
  b.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
  return b;
}

std::optional<std::string> protect(const std::string& plain) {
  DATA_BLOB in = blobOf(plain);
  DATA_BLOB out{};
  if (!CryptProtectData(&in, L"yaro", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::nullopt;
  std::string sealed(reinterpret_cast<const char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return sealed;
}

std::optional<std::string> unprotect(const std::string& sealed) {
  DATA_BLOB in = blobOf(sealed);
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::nullopt;
  std::string plain(reinterpret_cast<const char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return plain;
}

constexpr const wchar_t* kTempMark = L".tmp";

// Every blob CryptProtectData writes starts with its version (1), a 16-byte provider
// identifier ({df9d8cd0-1501-11d1-8c7a-00c04fc297eb} on Windows, another under wine) and the
// master key's version (1). A key saved in plain text is printable and never starts so.
bool looksSealed(const std::string& bytes) {
  static const char kOne[] = {1, 0, 0, 0};
  constexpr std::size_t kMasterKeyVersionAt = 20;
  return bytes.size() > kMasterKeyVersionAt + sizeof kOne &&
         std::memcmp(bytes.data(), kOne, sizeof kOne) == 0 &&
         std::memcmp(bytes.data() + kMasterKeyVersionAt, kOne, sizeof kOne) == 0;
}

// An antivirus or an indexer may hold the target open for a moment: the rename is tried
// again on those two errors, for up to a second in all.
bool moveWithRetry(const std::wstring& from, const std::wstring& to) {
  constexpr int kTries = 20;
  constexpr DWORD kPauseMs = 50;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD err = GetLastError();
    if ((err != ERROR_SHARING_VIOLATION && err != ERROR_ACCESS_DENIED) || attempt == kTries)
      return false;
    Sleep(kPauseMs);
  }
}

std::wstring tempNameFor(const std::wstring& target) {
  static std::atomic<unsigned> counter{0};
  return target + kTempMark + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter);
}

// "<name>.tmp<digits>-<digits>": a name tempNameFor gives for `name`.
bool isTempNameOf(const std::wstring& candidate, const std::wstring& name) {
  const std::wstring prefix = name + kTempMark;
  if (candidate.size() <= prefix.size() || candidate.compare(0, prefix.size(), prefix) != 0)
    return false;
  const std::wstring rest = candidate.substr(prefix.size());
  const auto dash = rest.find(L'-');
  const auto digits = [](const std::wstring& s) {
    return !s.empty() && s.find_first_not_of(L"0123456789") == std::wstring::npos;
  };
  return dash != std::wstring::npos && digits(rest.substr(0, dash)) &&
         digits(rest.substr(dash + 1));
}

}  // namespace

Status writeFileAtomic(const std::string& path, const std::string& bytes) {
  const std::wstring target = toPath(path).wstring();
  const std::wstring temp = tempNameFor(target);
  const auto failed = [&path](DWORD err) {
    return failure("write " + path + ": error " + std::to_string(err));
  };
  HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return failed(GetLastError());
  DWORD written = 0;
  const bool ok = bytes.empty() || (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()),
                                              &written, nullptr) &&
                                    written == bytes.size());
  const bool flushed = ok && FlushFileBuffers(h);
  DWORD err = flushed ? 0 : GetLastError();
  CloseHandle(h);
  const bool moved = flushed && moveWithRetry(temp, target);
  if (flushed && !moved) err = GetLastError();
  if (!moved) {
    DeleteFileW(temp.c_str());
    return failed(err);
  }
  return {};
}

void removeStaleTemporaries(const std::string& path) {
  const std::filesystem::path target = toPath(path);
  const std::wstring name = target.filename().wstring();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!isTempNameOf(it->path().filename().wstring(), name)) continue;
    std::error_code ignored;  // one that cannot go is tried again at the next start
    std::filesystem::remove(it->path(), ignored);
  }
}

Status saveSecret(const std::string& path, const std::string& secret) {
  const auto sealed = protect(secret);
  if (!sealed) return failure("protect failed");
  return writeFileAtomic(path, *sealed);
}

std::optional<std::string> loadSecret(const std::string& path) {
  const auto content = readSecretFile(path);
  if (!content) return std::nullopt;
  if (auto plain = unprotect(*content)) return plain;
  // Sealed for another user, or before a password reset: no key, never the sealed bytes.
  if (looksSealed(*content)) return std::nullopt;
  // A key file left in plain text from earlier is still read.
  return *content;
}

bool secretUnreadable(const std::string& path) {
  const auto content = readSecretFile(path);
  return content && looksSealed(*content) && !unprotect(*content);
}

void removeSecret(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(toPath(path), ec);
}

}  // namespace yaro::platform
