#include "http/instance_proof.h"

#include "http/access_key.h"
#include "platform/hmac.h"

namespace yaro {

Result<std::string> instanceProof(const std::string& key, const std::string& addr,
                                  const std::string& challenge) {
  if (key.empty() || !isHexText(challenge, kChallengeBytes * 2))
    return failure<std::string>("no proof without a key and a challenge");
  // Fields cannot run into each other: an address holds no newline and the challenge is hex.
  YARO_TRY_ASSIGN(const auto mac,
                  platform::hmacSha256(key, "yaro instance\n" + addr + "\n" + challenge));
  return success(hexText(mac));
}

bool provesInstance(const std::string& key, const std::string& addr, const std::string& challenge,
                    const std::string& proof) {
  const auto expected = instanceProof(key, addr, challenge);
  return expected.ok() && sameSecret(expected.value(), proof);
}

}  // namespace yaro
