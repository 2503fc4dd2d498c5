#pragma once
// Actions too grave for one utterance wait here for the user's yes, for 90 seconds. The times
// are handed in, so nothing here reads a clock.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/action.h"

namespace yaro {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kPendingLifetime{90};

// An action that waits for the user's confirmation.
struct PendingAction {
  std::string id;
  ActionKind kind = ActionKind::shutdown;
  std::string arg;
  std::string say;
  Clock::time_point until;
};

// The waiting actions. `mu` guards the three members (and whatever a record built on this one
// says it guards); it is never held across I/O.
struct PendingStore {
  std::mutex mu;
  std::map<std::string, std::shared_ptr<PendingAction>> pending;
  // Every id added to `pending` and not yet swept, with its expiry, oldest first, so that a
  // sweep reaches only the expired ones; ids answered meanwhile are no longer in `pending`.
  std::deque<std::pair<Clock::time_point, std::string>> pendingExpiry;
  std::int64_t seq = 0;
};

// "p", the local time as HHMMSS, "-" and the sequence number.
std::string pendingId(const std::tm& local, std::int64_t seq);

// Stores an action under a new id and returns the id; it may be confirmed until 90 s after
// `now` (the monotonic clock), inclusive. Entries already expired at `now` are removed.
std::string addPendingAt(PendingStore& store, ActionKind kind, const std::string& arg,
                         const std::string& say, const std::tm& local, Clock::time_point now);

// The answers to a confirmation that runs nothing: it came too late (or was never asked), or
// the user said no.
inline constexpr const char* kSayConfirmExpired = "الطلب ده انتهت صلاحيته، قولّي تاني.";
inline constexpr const char* kSayConfirmDropped = "تمام، لغيت الموضوع.";

struct ConfirmOutcome {
  std::string say;
  bool done = false;  // the action was carried out
};

using ActionRunner = std::function<std::string(const Action& action)>;

// Takes the entry out of the map (found or not) and carries it out when `yes` and not expired
// at `now`; the action runs after the lock is released.
ConfirmOutcome confirmPending(PendingStore& store, const std::string& id, bool yes,
                              Clock::time_point now, const ActionRunner& runAction);

}  // namespace yaro
