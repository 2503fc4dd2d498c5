// The Windows back end of HMAC-SHA-256: CNG's SHA-256 provider opened for HMAC.
#include "platform/hmac.h"

#include <windows.h>
// after windows.h, which it needs
#include <bcrypt.h>

namespace yaro::platform {

Result<std::string> hmacSha256(const std::string& key, const std::string& message) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr,
                                  BCRYPT_ALG_HANDLE_HMAC_FLAG) < 0)
    return failure<std::string>("no HMAC-SHA-256 provider");
  std::string out(32, '\0');
  BCRYPT_HASH_HANDLE hash = nullptr;
  std::string secret = key;  // the call takes a writable buffer
  const bool ok = BCryptCreateHash(alg, &hash, nullptr, 0, reinterpret_cast<PUCHAR>(secret.data()),
                                   static_cast<ULONG>(secret.size()), 0) >= 0 &&
                  BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(message.data())),
                                 static_cast<ULONG>(message.size()), 0) >= 0 &&
                  BCryptFinishHash(hash, reinterpret_cast<PUCHAR>(out.data()),
                                   static_cast<ULONG>(out.size()), 0) >= 0;
  if (hash) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(alg, 0);
  if (!ok) return failure<std::string>("HMAC failed");
  return success(std::move(out));
}

}  // namespace yaro::platform
