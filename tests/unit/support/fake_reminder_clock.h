#pragma once
// A wall clock the test moves by hand, in a fixed zone two hours ahead of UTC (no daylight
// saving), for the reminder store and the due watcher.
#include <chrono>
#include <cstdint>
#include <memory>

#include "services/reminder_store.h"

namespace yaro {

inline constexpr std::int64_t kZoneOffsetMs = 2LL * 60 * 60 * 1000;

inline LocalDateTime utcPlusTwo(std::int64_t ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> at{milliseconds(ms + kZoneOffsetMs)};
  const auto day = floor<days>(at);
  const year_month_day ymd{day};
  const hh_mm_ss<milliseconds> tod{at - day};
  return LocalDateTime{int(ymd.year()),
                       static_cast<int>(unsigned(ymd.month())),
                       static_cast<int>(unsigned(ymd.day())),
                       static_cast<int>(tod.hours().count()),
                       static_cast<int>(tod.minutes().count()),
                       static_cast<int>(tod.seconds().count())};
}

inline std::int64_t fromUtcPlusTwo(const LocalDateTime& t) {
  using namespace std::chrono;
  const sys_days day{year(t.year) / month(static_cast<unsigned>(t.month)) /
                     std::chrono::day(static_cast<unsigned>(t.day))};
  const auto at = day + hours(t.hour) + minutes(t.minute) + seconds(t.second);
  return duration_cast<milliseconds>(at.time_since_epoch()).count() - kZoneOffsetMs;
}

struct FakeReminderClock {
  std::shared_ptr<std::int64_t> now = std::make_shared<std::int64_t>(0);

  // 2026-12-17 10:00:00 local.
  FakeReminderClock() { *now = fromUtcPlusTwo({2026, 12, 17, 10, 0, 0}); }

  void advance(std::int64_t ms) const { *now += ms; }
  ReminderClock clock() const {
    return ReminderClock{
        [n = now] { return *n; }, utcPlusTwo,
        [](const LocalDateTime& t) -> std::optional<std::int64_t> { return fromUtcPlusTwo(t); }};
  }
};

}  // namespace yaro
