#pragma once
// "/api/yt": the video search for any local client.
#include "host/http_types.h"

namespace yaro {

void handleYT(App& app, const Request& req, Reply& reply);

}  // namespace yaro
