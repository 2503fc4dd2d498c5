#pragma once
#include "host/http_types.h"

namespace yaro {

// "/api/ask": one utterance in, one AskResponse out, always with status 200.
void handleAsk(App& app, const Request& req, Reply& reply);

}  // namespace yaro
