#pragma once
// Random bytes from the operating system's own generator, fit for secrets.
#include <cstddef>
#include <string>

#include "common/result.h"

namespace yaro::platform {

// `n` random bytes; the error text says why the system gave none.
Result<std::string> randomBytes(std::size_t n);

}  // namespace yaro::platform
