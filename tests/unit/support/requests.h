#pragma once
// A request as the server hands it to a handler, built without a connection.
#include <string>
#include <utility>
#include <vector>

#include "http/http_types.h"

namespace yaro {

// GET `path` with these headers and an empty body.
inline Request getRequest(const std::string& path,
                          std::vector<std::pair<std::string, std::string>> headers = {}) {
  Request r;
  r.method = "GET";
  r.target = r.path = path;
  r.headers = std::move(headers);
  r.readBody = [](std::size_t) { return std::string(); };
  return r;
}

}  // namespace yaro
