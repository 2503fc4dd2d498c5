#pragma once
// The low-battery notice: said once when the battery runs down to the mark while on battery
// power, and not again until it was charged above the mark or the charger was plugged in.
#include <string>

#include "core/device_words.h"

namespace yaro {

inline constexpr int kLowBatteryPercent = 10;

struct LowBatteryWatch {
  bool said = false;  // said since the battery was last above the mark or on the charger
};

// One look at the battery: re-arms the notice when the battery is above the mark or a charger
// is in, and returns true when the notice is due now. The caller sets `said` once a page has
// it, so a look with no page to tell waits for the next one.
bool lowBatteryDue(LowBatteryWatch& watch, const BatteryState& battery);

// "البطارية قربت تخلص يا دابيل، 10%."
std::string lowBatteryLine(int percent);

}  // namespace yaro
