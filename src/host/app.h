#pragma once
// The server's one shared state record, created at start-up and alive until the process ends.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "host/access_key.h"
#include "host/quit_signal.h"
#include "intent/cascade.h"

namespace yaro {

using Clock = std::chrono::steady_clock;

// An action that waits for the user's confirmation.
struct pendingAction {
  std::string ID;
  std::string Kind;
  std::string Arg;
  std::string Say;
  Clock::time_point Until;
};

struct App {
  std::mutex mu;  // guards lastPing, pending, pendingExpiry and seq; never held across I/O
  Clock::time_point lastPing;
  QuitSignal quit;
  std::map<std::string, std::shared_ptr<pendingAction>> pending;
  // Every id added to `pending` and not yet swept, with its expiry, oldest first, so that a
  // sweep reaches only the expired ones; ids answered meanwhile are no longer in `pending`.
  std::deque<std::pair<Clock::time_point, std::string>> pendingExpiry;
  std::int64_t seq = 0;
  Clock::time_point started;

  // The access key of this run (fixed before serving starts) and the page's launch codes.
  std::string accessKey;
  LaunchCodes launchCodes;

  // The operations other subsystems registered with the cascade; fixed after start-up.
  CascadeOps ops;

  App() : lastPing(Clock::now()), started(Clock::now()) {}
};

}  // namespace yaro
