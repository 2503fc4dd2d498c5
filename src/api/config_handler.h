#pragma once
#include "http/http_types.h"

namespace yaro {

struct App;

// "/api/config": a POST saves or removes the Gemini key; every method then reports whether a
// key is set and its short hint, never the key.
void handleConfig(App& app, const Request& req, Reply& reply);

}  // namespace yaro
