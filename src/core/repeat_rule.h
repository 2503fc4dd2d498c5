#pragma once
// Repeating alarms and reminders: the weekdays and intervals they are said with, the next time
// one comes back (on the local wall clock, so a 7 o'clock alarm stays at 7 when summer time
// starts or ends) and the words that say the rule back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/reminder_types.h"

namespace yaro {

inline constexpr std::int64_t kMinRepeatMs = 30LL * 60 * 1000;
inline constexpr std::int64_t kMaxRepeatMs = 24LL * 60 * 60 * 1000;
inline constexpr std::uint8_t kEveryDay = 0x7F;
// Egypt's working week: Sunday to Thursday.
inline constexpr std::uint8_t kWorkDays = 0x1F;

// 0 for Sunday to 6 for Saturday.
int weekdayOf(const LocalDateTime& t);

// The weekdays said at word `i` of the normalised `words` after «كل»/"every" (or a whole «أيام
// الشغل»): «يوم», «جمعه», «يوم الجمعه», «سبت وتلات», «يوم ما عدا الجمعه», "day", "weekday".
// The mask (bit 0 Sunday) and the first word after them.
struct DaysSaid {
  std::uint8_t days;
  std::size_t end;
};
std::optional<DaysSaid> repeatDaysAt(const std::vector<std::string>& words, std::size_t i);

// The first time strictly after `after` on one of `days` at hour:minute (local wall clock).
LocalDateTime nextOnDays(std::uint8_t days, int hour, int minute, const LocalDateTime& after);
// The first of last + k × every (k ≥ 1) that lies after `nowMs`.
std::int64_t nextByInterval(std::int64_t lastMs, std::int64_t everyMs, std::int64_t nowMs);

}  // namespace yaro
