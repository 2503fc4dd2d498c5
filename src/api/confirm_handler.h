#pragma once
// Actions too grave for one utterance wait here for the user's yes, for 90 seconds.
#include <chrono>
#include <ctime>
#include <functional>
#include <string>

#include "api/app.h"
#include "http/http_types.h"

namespace yaro {

constexpr std::chrono::seconds kPendingLifetime{90};

// "p", the local time as HHMMSS, "-" and the sequence number.
std::string pendingId(const std::tm& local, std::int64_t seq);

// Stores an action under a new id and returns the id; it may be confirmed until 90 s after
// `now` (the monotonic clock), inclusive. Entries already expired at `now` are removed.
std::string addPendingAt(App& app, const std::string& kind, const std::string& arg,
                         const std::string& say, const std::tm& local, Clock::time_point now);
std::string addPending(App& app, const std::string& kind, const std::string& arg,
                       const std::string& say);

struct ConfirmOutcome {
  std::string say;
  bool done = false;  // the action was carried out
};

using ActionRunner = std::function<std::string(const std::string& kind, const std::string& arg)>;

// Takes the entry out of the map (found or not) and carries it out when `yes` and not expired
// at `now`; the action runs after the lock is released.
ConfirmOutcome confirmPending(App& app, const std::string& id, bool yes, Clock::time_point now,
                              const ActionRunner& runAction);

// "/api/confirm": {"id": text, "yes": true or false}.
void handleConfirm(App& app, const Request& req, Reply& reply);

}  // namespace yaro
