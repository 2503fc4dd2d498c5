#include "platform/windows/power_status.h"

#include <string>

namespace yaro::platform {

PowerState powerStateOf(const SYSTEM_POWER_STATUS& s) {
  PowerState p;
  p.hasBattery = s.BatteryFlag != 255 && (s.BatteryFlag & BATTERY_FLAG_NO_BATTERY) == 0;
  p.onMains = s.ACLineStatus == AC_LINE_ONLINE;
  if (!p.hasBattery) return p;
  p.percent = s.BatteryLifePercent <= 100 ? s.BatteryLifePercent : -1;
  p.charging = (s.BatteryFlag & BATTERY_FLAG_CHARGING) != 0;
  if (!p.onMains && s.BatteryLifeTime != BATTERY_LIFE_UNKNOWN)
    p.secondsLeft = static_cast<int>(s.BatteryLifeTime);
  return p;
}

Result<PowerState> readPower() {
  SYSTEM_POWER_STATUS s{};
  if (!GetSystemPowerStatus(&s))
    return failure<PowerState>("power status: error " + std::to_string(GetLastError()));
  return success(powerStateOf(s));
}

}  // namespace yaro::platform
