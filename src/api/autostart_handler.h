#pragma once
// Starting with the computer, as the page's settings switch sees and sets it.
#include "http/http_types.h"

namespace yaro {

struct App;

// GET: {"on":bool}, read from the system each time. POST {"on":bool}: writes or removes the
// system's entry, then answers with the state read back. 400 for a body without a boolean
// "on", 500 when the system cannot be read or changed.
void handleAutostart(App& app, const Request& req, Reply& reply);

}  // namespace yaro
