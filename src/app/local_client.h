#pragma once
// A plain HTTP client for this program's own address on loopback, used by a second start to
// find a running instance. Not the outbound client: no proxy may stand between the two.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"

namespace yaro {

struct LocalReply {
  int status = 0;
  std::string body;
};

// One request to the loopback "host:port"; the whole exchange ends within `timeout`.
Result<LocalReply> localRequest(const std::string& addr, const std::string& method,
                                const std::string& target,
                                const std::vector<std::pair<std::string, std::string>>& headers,
                                std::chrono::milliseconds timeout);

}  // namespace yaro
