#include "app/reminder_watch.h"

#include <thread>

#include "app/log.h"
#include "services/reminder_feed.h"
#include "services/reminder_ring.h"
#include "services/reminder_store.h"

namespace yaro {

std::size_t dueTick(App& app, DueWatch& watch, std::int64_t nowMs) {
  if (!app.reminders || !app.reminderFeed) return 0;
  const std::string line = app.ops.timeLine ? app.ops.timeLine() : "";
  const std::size_t rang = ringDue(*app.reminders, *app.reminderFeed, nowMs, line);
  if (rang == 0) return 0;
  const std::string err = app.reminders->writeError();
  if (!err.empty()) logLine("reminders: " + err);
  // The page rings it on boot: it reads every due item when its event stream opens.
  if (app.reminderFeed->streams() == 0 && watch.openWindow &&
      (watch.lastOpenMs == INT64_MIN || nowMs - watch.lastOpenMs >= kWindowPatienceMs)) {
    watch.lastOpenMs = nowMs;
    logLine("reminder due, opening the window");
    watch.openWindow();
  }
  return rang;
}

void reminderWatch(App& app, DueWatch watch, std::chrono::milliseconds period) {
  while (!app.quit.raised()) {
    if (app.reminders) dueTick(app, watch, app.reminders->clock().nowMs());
    std::this_thread::sleep_for(period);
  }
}

}  // namespace yaro
