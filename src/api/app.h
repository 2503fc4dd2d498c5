#pragma once
// The server's one shared state record, created at start-up and alive until the process ends.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "api/quit_signal.h"
#include "common/result.h"
#include "core/cascade.h"
#include "http/access_key.h"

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

// The access key and the launch codes are the server's part of it.
struct App : AccessGate {
  std::mutex mu;  // guards lastPing, pending, pendingExpiry and seq; never held across I/O
  Clock::time_point lastPing;
  QuitSignal quit;
  std::map<std::string, std::shared_ptr<pendingAction>> pending;
  // Every id added to `pending` and not yet swept, with its expiry, oldest first, so that a
  // sweep reaches only the expired ones; ids answered meanwhile are no longer in `pending`.
  std::deque<std::pair<Clock::time_point, std::string>> pendingExpiry;
  std::int64_t seq = 0;
  Clock::time_point started;

  // The operations the wiring registered with the cascade; fixed after start-up.
  CascadeOps ops;
  // What the handlers reach besides the cascade, set by the wiring: the spoken audio of a text,
  // and forgetting the cached Gemini models when a key is saved.
  std::function<Result<std::string>(const std::string& text)> speak;
  std::function<void()> forgetModels;

  App() : lastPing(Clock::now()), started(Clock::now()) {}
};

}  // namespace yaro
