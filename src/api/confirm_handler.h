#pragma once
// The confirmation endpoint and the start of a wait with the clocks read now.
#include <string>

#include "api/app.h"
#include "core/pending.h"
#include "http/http_types.h"

namespace yaro {

// Stores an action with the local time and the monotonic clock read now (see addPendingAt).
std::string addPending(App& app, ActionKind kind, const std::string& arg, const std::string& say);

// "/api/confirm": {"id": text, "yes": true or false}.
void handleConfirm(App& app, const Request& req, Reply& reply);

}  // namespace yaro
