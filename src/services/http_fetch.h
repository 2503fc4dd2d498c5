#pragma once
// The seams the online services take their network and clock through, so tests can point
// them at local stand-ins and move time.
#include <chrono>
#include <functional>

#include "common/result.h"
#include "platform/http_client.h"

namespace yaro {

using HttpFetch = std::function<Result<platform::HttpResponse>(const platform::HttpRequest&)>;
using MonoClock = std::function<std::chrono::steady_clock::time_point()>;

}  // namespace yaro
