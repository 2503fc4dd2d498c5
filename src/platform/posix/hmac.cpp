// The Linux back end of HMAC-SHA-256: libcrypto, opened on first use like the other libraries
// the server needs only now and then (only its headers are needed to build).
#include "platform/hmac.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <mutex>

#include "platform/posix/shared_library.h"

namespace yaro::platform {
namespace {

struct Crypto {
  std::string error;
  decltype(&::EVP_sha256) sha256 = nullptr;
  decltype(&::HMAC) hmac = nullptr;
};

const Crypto& crypto() {
  static const Crypto c = [] {
    Crypto out;
    const SharedLibrary lib = openLibrary("libcrypto.so.3");
    if (!lib.handle) {
      out.error = lib.error;
    } else if (!bindSymbol(lib, "EVP_sha256", out.sha256) || !bindSymbol(lib, "HMAC", out.hmac)) {
      out.error = "libcrypto lacks HMAC";
    }
    return out;
  }();
  return c;
}

}  // namespace

Result<std::string> hmacSha256(const std::string& key, const std::string& message) {
  const Crypto& c = crypto();
  if (!c.error.empty()) return failure<std::string>(c.error);
  std::string out(32, '\0');
  unsigned int length = 0;
  if (!c.hmac(c.sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(),
              reinterpret_cast<unsigned char*>(out.data()), &length) ||
      length != out.size())
    return failure<std::string>("HMAC failed");
  return success(std::move(out));
}

}  // namespace yaro::platform
