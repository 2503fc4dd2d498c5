#pragma once
#include <string>

#include "core/cascade.h"
#include "http/http_types.h"

namespace yaro {

struct App;

// The reply as the ask endpoint writes it (members in order, empty ones left out).
std::string encodeAskResponse(const AskResponse& r);

// "/api/ask": one utterance in, one AskResponse out, always with status 200.
void handleAsk(App& app, const Request& req, Reply& reply);

}  // namespace yaro
