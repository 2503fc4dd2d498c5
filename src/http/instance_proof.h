#pragma once
// How a start tells this user's running instance from anything else answering on the port (a
// squatter, or another user's instance): it sends a fresh challenge with the heartbeat, and
// only a server holding the current access key can answer with the right proof. The proof
// binds the address the server says it serves, so a server relaying from another port fails,
// and reveals nothing of the key.
#include <cstddef>
#include <string>

#include "common/result.h"

namespace yaro {

constexpr std::size_t kChallengeBytes = 16;  // 32 hex characters
constexpr const char* kChallengeParam = "challenge";

// The hex HMAC-SHA-256, under `key`, of the address served and the challenge.
Result<std::string> instanceProof(const std::string& key, const std::string& addr,
                                  const std::string& challenge);

// True when `proof` is what the holder of `key` serving `addr` answers to `challenge`.
bool provesInstance(const std::string& key, const std::string& addr, const std::string& challenge,
                    const std::string& proof);

}  // namespace yaro
