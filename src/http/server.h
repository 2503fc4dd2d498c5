#pragma once
// The loopback HTTP server: a thread per connection, so no connection can starve another.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "http/http_types.h"

namespace yaro {

struct AccessGate;
struct Listener;

// Binds a listener on a loopback "host:port"; the error text says why it could not.
Result<std::shared_ptr<Listener>> bindListener(const std::string& addr);

// Told, in one line, of a connection that failed for a reason other than its client leaving
// or its deadline (the log's line writer).
using FaultReport = std::function<void(const std::string& line)>;

// Serves until accepting fails; returns the error text.
std::string serve(Listener& listener, AccessGate& gate, const std::vector<Route>& routes,
                  const std::string& listenAddr, const FaultReport& report);

// One request through the whole chain: the cross-site guard, the access key (every /api/ route
// but the heartbeat), "no-store", the route's methods, then the route
// table or the static files. The server calls this; tests may call it directly.
void dispatch(AccessGate& gate, const std::vector<Route>& routes, const std::string& listenAddr,
              const Request& req, Reply& reply);

// The cross-site guard: false when the request comes from another site (foreign Host,
// foreign Origin, or Sec-Fetch-Site "cross-site" or "same-site"), except a top-level load of
// the page whose address holds a launch code and nothing else.
bool allowedRequest(const Request& req, const std::string& listenAddr);

}  // namespace yaro
