// The Windows back end of the random bytes: the system's preferred generator through CNG.
#include "platform/random.h"

#include <windows.h>
// after windows.h, which it needs
#include <bcrypt.h>

namespace yaro::platform {

Result<std::string> randomBytes(std::size_t n) {
  std::string out(n, '\0');
  const NTSTATUS st = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(out.data()),
                                      static_cast<ULONG>(n), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (st < 0) return failure<std::string>("BCryptGenRandom failed");
  return success(std::move(out));
}

}  // namespace yaro::platform
