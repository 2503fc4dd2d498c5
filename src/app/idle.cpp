#include "app/idle.h"

#include <algorithm>
#include <thread>

#include "app/log.h"
#include "services/reminder_store.h"

namespace yaro {

std::chrono::milliseconds idlePeriodFor(Clock::duration limit) {
  const auto half = std::chrono::duration_cast<std::chrono::milliseconds>(limit) / 2;
  return std::clamp(half, std::chrono::milliseconds(1), std::chrono::milliseconds(kIdlePeriod));
}

void idleWatch(App& app, IdlePolicy policy, std::chrono::milliseconds period,
               const std::function<Clock::time_point()>& now) {
  bool toldStaying = false;
  while (!app.quit.raised()) {
    std::this_thread::sleep_for(period);
    Clock::duration silent;
    {
      std::lock_guard<std::mutex> lock(app.mu);
      silent = now() - app.lastPing;
    }
    // A pending timer, alarm or reminder keeps the process: it must ring even with no page.
    const bool idle = silent > policy.limit && !(app.reminders && app.reminders->anyPending());
    if (!idle) {
      toldStaying = false;
      continue;
    }
    if (!policy.stayUp) break;
    if (!toldStaying) logLine("idle, staying up in the background");
    toldStaying = true;
  }
  if (app.quit.raised()) return;
  logLine("idle, exiting");
  app.quit.raise();
}

}  // namespace yaro
