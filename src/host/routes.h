#pragma once
#include <vector>

#include "host/http_types.h"

namespace yaro {

// The API routes in the order of installation; every other path goes to the static files.
std::vector<Route> buildRoutes();

// Registers the operations of every subsystem with the cascade.
void registerOperations(App& app);

}  // namespace yaro
