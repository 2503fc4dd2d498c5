#pragma once
// The battery as GetSystemPowerStatus reports it, turned into the seam's record.
#include <windows.h>

#include "platform/system_controls.h"

namespace yaro::platform {

// 128 in BatteryFlag: no system battery; 255 anywhere: unknown.
PowerState powerStateOf(const SYSTEM_POWER_STATUS& status);

}  // namespace yaro::platform
