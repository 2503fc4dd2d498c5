// The Linux back end of the random bytes: getrandom() from the kernel's pool.
#include "platform/random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace yaro::platform {

Result<std::string> randomBytes(std::size_t n) {
  std::string out(n, '\0');
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::getrandom(out.data() + got, n - got, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return failure<std::string>(std::string("getrandom: ") + std::strerror(errno));
    got += static_cast<std::size_t>(r);
  }
  return success(std::move(out));
}

}  // namespace yaro::platform
