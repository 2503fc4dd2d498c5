#pragma once
// The one outbound HTTP client every online service uses (libcurl on Linux, WinHTTP on
// Windows). Every request ends within 18 seconds in total; proxies come from the environment,
// connections are reused, redirects followed, and no cookies kept.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"

namespace yaro::platform {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::size_t maxBody = 1 << 20;
  // Off for requests that carry a secret in a header: a redirect must not take it elsewhere.
  bool followRedirects = true;  // bytes of the response body kept; the rest is never read
};

struct HttpResponse {
  int status = 0;
  std::string body;         // at most maxBody bytes
  bool truncated = false;   // the body was longer than maxBody
  std::string contentType;  // the Content-Type header as sent, "" when there was none
};

// Any HTTP status is a success; the error text reports a transport failure (name look-up,
// connection, reset, time-out, a body cut short).
Result<HttpResponse> httpFetch(const HttpRequest& req);

}  // namespace yaro::platform
