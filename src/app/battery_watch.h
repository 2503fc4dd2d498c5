#pragma once
// The low-battery watch: a look at the battery on the due watcher's turns, telling an open
// page when it runs low.
#include "api/app.h"
#include "core/low_battery.h"

namespace yaro {

// Reads the battery through the back end and, when the low-battery notice is due and a page
// is connected, sends its sentence to the newest page. True when it was sent.
bool batteryTick(App& app, LowBatteryWatch& watch);

}  // namespace yaro
