#pragma once
// "/api/weather": Alexandria's weather sentence for any local client.
#include "host/http_types.h"

namespace yaro {

void handleWeather(App& app, const Request& req, Reply& reply);

}  // namespace yaro
