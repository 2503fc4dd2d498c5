#pragma once
// The local wall-clock time, read once per call (log lines, spoken times, pending ids), and the
// conversions between a local clock reading and a point on the wall clock (epoch milliseconds).
// Both follow the zone the system itself uses: TZ and /etc/localtime on posix, the system's own
// zone on Windows.
#include <cstdint>
#include <ctime>
#include <optional>

namespace yaro {

std::tm localTimeNow();

// The wall clock in milliseconds since 1970 (UTC); it jumps with the system clock, so a
// laptop waking from sleep reads the time it woke at.
std::int64_t wallClockMs();

// The epoch milliseconds of a local clock reading (tm_year, tm_mon, tm_mday, tm_hour, tm_min,
// tm_sec; the rest is ignored). A reading the zone skips (a daylight-saving gap) lands just
// after the gap. nullopt when the system cannot convert it.
std::optional<std::int64_t> localToEpochMs(const std::tm& local);

// The local clock reading at `epochMs`, seconds truncated (tm_wday and tm_yday filled).
std::tm localTimeAt(std::int64_t epochMs);

}  // namespace yaro
