#pragma once
// Day arithmetic on local wall-clock times (proleptic Gregorian calendar, no time zone).
#include <cstdint>

#include "core/reminder_types.h"

namespace yaro {

// Days since 1970-01-01 of the time's date.
std::int64_t dayNumber(const LocalDateTime& t);
// The same clock time `days` later (or earlier), the month and year carried over.
LocalDateTime addDays(const LocalDateTime& t, int days);
// Seconds since 1970-01-01 00:00 on the same clock: for ordering and differences only.
std::int64_t clockSeconds(const LocalDateTime& t);

}  // namespace yaro
