#pragma once
// The heartbeat, information, quit, open and launch-code endpoints.
#include "http/http_types.h"

namespace yaro {

struct App;

void handlePing(App& app, const Request& req, Reply& reply);
void handleInfo(App& app, const Request& req, Reply& reply);
void handleQuit(App& app, const Request& req, Reply& reply);
void handleOpen(App& app, const Request& req, Reply& reply);
// A new one-time code for opening the page: {"code":"<hex>"}. A second start asks for it.
void handleLaunch(App& app, const Request& req, Reply& reply);

// The whole seconds since start-up, truncated toward zero.
long long uptimeSeconds(const App& app);

}  // namespace yaro
