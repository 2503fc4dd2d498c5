#pragma once
#include <chrono>
#include <functional>

#include "api/app.h"

namespace yaro {

constexpr std::chrono::seconds kIdleLimit{600};
constexpr std::chrono::seconds kIdlePeriod{30};

struct IdlePolicy {
  Clock::duration limit = kIdleLimit;
  // Started in the background (with the computer): silence never ends the process, which
  // lives until it is told to quit.
  bool stayUp = false;
};

// How often the watcher looks: every 30 s, or twice per limit when the limit is shorter.
std::chrono::milliseconds idlePeriodFor(Clock::duration limit);

// Checks every `period` how long ago the last heartbeat came; more than the limit (strictly)
// logs "idle, exiting" and raises the quit signal, unless a timer, alarm or reminder is
// pending. With `stayUp` it logs "idle, staying up in the background" once per silent stretch
// instead and goes on watching. The clock is a parameter for tests.
void idleWatch(App& app, IdlePolicy policy, std::chrono::milliseconds period = kIdlePeriod,
               const std::function<Clock::time_point()>& now = Clock::now);

}  // namespace yaro
