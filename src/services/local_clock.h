#pragma once
// The computer's clock as the spoken lines read it.
#include "core/clock_lines.h"

namespace yaro {

// The computer's clock in its local time zone.
LocalTime localNow();

}  // namespace yaro
