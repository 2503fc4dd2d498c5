#pragma once
// "/api/yt": the video search for any local client.
#include "http/http_types.h"

namespace yaro {

struct App;

void handleYT(App& app, const Request& req, Reply& reply);

}  // namespace yaro
