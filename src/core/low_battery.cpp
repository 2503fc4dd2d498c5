#include "core/low_battery.h"

namespace yaro {

bool lowBatteryDue(LowBatteryWatch& watch, const BatteryState& b) {
  // A desktop, or a reading that lost its battery for a moment: nothing changes.
  if (!b.present) return false;
  if (b.charging || b.pluggedIn || b.percent > kLowBatteryPercent) {
    watch.said = false;
    return false;
  }
  return !watch.said;
}

std::string lowBatteryLine(int percent) {
  return "البطارية قربت تخلص يا دابيل، " + std::to_string(percent) + "%.";
}

}  // namespace yaro
