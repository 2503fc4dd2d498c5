#include "app/battery_watch.h"

#include "services/reminder_feed.h"

namespace yaro {

bool batteryTick(App& app, LowBatteryWatch& watch) {
  if (!app.ports.desktop.battery || !app.reminderFeed) return false;
  const auto battery = app.ports.desktop.battery();
  if (!battery.ok() || !lowBatteryDue(watch, battery.value())) return false;
  // With no page open it is not said; the next look with a page says it then.
  if (!app.reminderFeed->tell(noticeFrame(lowBatteryLine(battery.value().percent)))) return false;
  watch.said = true;
  return true;
}

}  // namespace yaro
