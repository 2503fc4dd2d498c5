#include "app/idle.h"

#include <thread>

#include "app/log.h"
#include "services/reminder_store.h"

namespace yaro {

void idleWatch(App& app, std::chrono::milliseconds period,
               const std::function<Clock::time_point()>& now) {
  while (true) {
    std::this_thread::sleep_for(period);
    Clock::duration silent;
    {
      std::lock_guard<std::mutex> lock(app.mu);
      silent = now() - app.lastPing;
    }
    // A pending timer, alarm or reminder keeps the process: it must ring even with no page.
    if (silent > kIdleLimit && !(app.reminders && app.reminders->anyPending())) break;
  }
  logLine("idle, exiting");
  app.quit.raise();
}

}  // namespace yaro
