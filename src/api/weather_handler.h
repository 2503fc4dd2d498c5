#pragma once
// "/api/weather": Alexandria's weather sentence for any local client.
#include "http/http_types.h"

namespace yaro {

struct App;

void handleWeather(App& app, const Request& req, Reply& reply);

}  // namespace yaro
