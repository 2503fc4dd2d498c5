#pragma once
// The due watcher: rings what falls due, and opens the window when no page is there to ring it;
// on the same turns it watches the battery running low.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "api/app.h"

namespace yaro {

// Checked once a second on the wall clock, so a laptop waking from sleep rings at once.
constexpr std::chrono::milliseconds kDuePeriod{1000};
// A window opened for a due item is given this long to connect before another one opens.
constexpr std::int64_t kWindowPatienceMs = 30'000;

struct DueWatch {
  std::function<void()> openWindow;  // empty: never open one (YARO_NO_WINDOW)
  std::int64_t lastOpenMs = INT64_MIN;
};

// One look at `nowMs`: rings what fell due, carries out a scheduled shutdown or restart whose
// countdown is over (at once when no page is connected) and, when something rang and no page
// is connected, opens the window (at most once per kWindowPatienceMs). Returns how many rang.
std::size_t dueTick(App& app, DueWatch& watch, std::int64_t nowMs);

// How long the watcher sleeps after a look at `nowMs`: the period, or until just past the next
// due time when that comes sooner (never negative).
std::chrono::milliseconds duePause(std::optional<std::int64_t> nextDueMs, std::int64_t nowMs,
                                   std::chrono::milliseconds period);

// Runs dueTick on the reminders' own clock until the quit signal: every `period`, or at the
// next due time when that comes sooner. Each turn first looks at the battery (batteryTick).
void reminderWatch(App& app, DueWatch watch, std::chrono::milliseconds period = kDuePeriod);

}  // namespace yaro
