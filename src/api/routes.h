#pragma once
#include <vector>

#include "http/http_types.h"

namespace yaro {

struct App;

// The API routes in the order of installation, each handing `app` to its handler; every other
// path goes to the static files.
std::vector<Route> buildRoutes(App& app);

}  // namespace yaro
