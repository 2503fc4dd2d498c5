#pragma once
// HMAC-SHA-256 from the operating system's own cryptography: a start proves that the server on
// a port is this user's instance with it, without either side sending the key.
#include <string>

#include "common/result.h"

namespace yaro::platform {

// The 32-byte HMAC-SHA-256 of `message` under `key`; the error text says why none was made.
Result<std::string> hmacSha256(const std::string& key, const std::string& message);

}  // namespace yaro::platform
