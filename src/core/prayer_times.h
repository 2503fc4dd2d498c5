#pragma once
// The day's prayer times by the Egyptian General Authority of Survey: Fajr with the sun 19.5°
// below the horizon, Isha at 17.5°, Asr when a shadow equals its object plus the noon shadow,
// sunrise and Maghrib with the sun's centre 0.833° below. Pure: the zone's offset comes in.
#include <array>
#include <cstdint>

#include "core/hijri.h"

namespace yaro {

enum class Prayer { fajr, sunrise, dhuhr, asr, maghrib, isha };
inline constexpr int kPrayerSlots = 6;

struct PrayerDay {
  // Epoch milliseconds (UTC), rounded to the nearest minute, in the order of Prayer.
  std::array<std::int64_t, kPrayerSlots> at{};
  // Fajr or Isha set by the middle-of-the-night rule: the sun does not reach its angle (or
  // reaches it past the middle of the night).
  bool fajrApproximate = false;
  bool ishaApproximate = false;
};

// The prayer times of the civil day `date` at a place (its own date, whatever its zone). Where
// the sun neither rises nor sets that day (near the poles) every time is 0.
PrayerDay prayerTimes(const CivilDate& date, double latitude, double longitude);

}  // namespace yaro
