#include "app/reminder_watch.h"

#include <algorithm>
#include <thread>

#include "app/battery_watch.h"
#include "app/log.h"
#include "core/power_schedule.h"
#include "core/reminder_words.h"
#include "services/reminder_feed.h"
#include "services/reminder_ring.h"
#include "services/reminder_store.h"

namespace yaro {

std::size_t dueTick(App& app, DueWatch& watch, std::int64_t nowMs) {
  if (!app.reminders || !app.reminderFeed) return 0;
  const std::string line = app.ports.clock.timeLine ? app.ports.clock.timeLine() : "";
  const std::size_t rang = ringDue(*app.reminders, *app.reminderFeed, nowMs, line);
  // A scheduled shutdown or restart runs once its page countdown is over, or at once with no
  // page to show it, as a confirmed one always has.
  const bool pageOpen = app.reminderFeed->streams() > 0;
  for (const auto& item : app.reminders->takePowerDue(nowMs, pageOpen)) {
    logLine(std::string("reminders: scheduled ") + reminderKindName(item.kind) + " now");
    if (app.ports.desktop.runAction)
      app.ports.desktop.runAction(Action{powerActionKind(item.kind), "", {}});
  }
  if (rang == 0) return 0;
  const Status written = app.reminders->lastWrite();
  if (!written.ok()) logLine("reminders: " + written.error());
  // The page rings it on boot: it reads every due item when its event stream opens.
  if (app.reminderFeed->streams() == 0 && watch.openWindow &&
      (watch.lastOpenMs == INT64_MIN || nowMs - watch.lastOpenMs >= kWindowPatienceMs)) {
    watch.lastOpenMs = nowMs;
    logLine("reminder due, opening the window");
    watch.openWindow();
  }
  return rang;
}

std::chrono::milliseconds duePause(std::optional<std::int64_t> nextDueMs, std::int64_t nowMs,
                                   std::chrono::milliseconds period) {
  // Up to the next due time when that comes sooner, so it rings on time; never longer than the
  // period, so a jump of the wall clock (waking from sleep) is seen at once.
  if (!nextDueMs || *nextDueMs - nowMs >= period.count()) return period;
  return std::chrono::milliseconds(std::max<std::int64_t>(*nextDueMs - nowMs, 0) + 1);
}

void reminderWatch(App& app, DueWatch watch, std::chrono::milliseconds period) {
  LowBatteryWatch battery;
  while (!app.quit.raised()) {
    // The battery is read first on every turn, so whatever a turn rings was rung after a look
    // at the battery as it was then.
    batteryTick(app, battery);
    auto pause = period;
    if (app.reminders) {
      const std::int64_t now = app.reminders->clock().nowMs();
      dueTick(app, watch, now);
      pause = duePause(app.reminders->nextDueMs(), now, period);
    }
    std::this_thread::sleep_for(pause);
  }
}

}  // namespace yaro
