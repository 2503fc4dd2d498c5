#pragma once
#include "http/http_types.h"

namespace yaro {

// Serves the embedded page: "/" gives index.html; a missing file gives "404 page not found".
void serveStatic(const Request& req, Reply& reply);

}  // namespace yaro
