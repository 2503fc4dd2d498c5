#pragma once
#include <chrono>
#include <functional>

#include "api/app.h"

namespace yaro {

constexpr std::chrono::seconds kIdleLimit{600};
constexpr std::chrono::seconds kIdlePeriod{30};

// Checks every `period` how long ago the last heartbeat came; more than ten minutes (strictly)
// logs "idle, exiting" and raises the quit signal, unless a timer, alarm or reminder is pending.
// The clock is a parameter for tests.
void idleWatch(App& app, std::chrono::milliseconds period = kIdlePeriod,
               const std::function<Clock::time_point()>& now = Clock::now);

}  // namespace yaro
