#include "core/repeat_rule.h"

#include "core/day_words.h"
#include "core/reminder_calendar.h"

namespace yaro {
namespace {

std::optional<int> dayNamed(const std::string& w) {
  return weekdayHeard(w, WeekdayForms::afterEvery);
}

const std::string& wordAt(const std::vector<std::string>& words, std::size_t i) {
  static const std::string kNone;
  return i < words.size() ? words[i] : kNone;
}

// A weekday at `i`, alone or glued to «و» ("وتلات", "والجمعه"); the index after it.
std::optional<std::pair<int, std::size_t>> weekdayAt(const std::vector<std::string>& words,
                                                     std::size_t i, bool afterFirst) {
  const std::string& w = wordAt(words, i);
  if (const auto d = dayNamed(w)) return std::pair{*d, i + 1};
  if (!afterFirst) return std::nullopt;
  static const std::string kWaw = "و";
  if ((w == kWaw || w == "and") && dayNamed(wordAt(words, i + 1)))
    return std::pair{*dayNamed(wordAt(words, i + 1)), i + 2};
  if (w.size() > kWaw.size() && w.compare(0, kWaw.size(), kWaw) == 0)
    if (const auto d = dayNamed(w.substr(kWaw.size()))) return std::pair{*d, i + 1};
  return std::nullopt;
}

// One weekday or more joined by «و»: "جمعه", "سبت وتلات", "السبت والتلات والخميس".
std::optional<DaysSaid> weekdaysAt(const std::vector<std::string>& words, std::size_t i) {
  std::uint8_t mask = 0;
  std::size_t j = i;
  while (const auto d = weekdayAt(words, j, mask != 0)) {
    mask |= static_cast<std::uint8_t>(1U << d->first);
    j = d->second;
  }
  if (mask == 0) return std::nullopt;
  return DaysSaid{mask, j};
}

// "ما عدا الجمعه", "الا الجمعه", "غير الجمعه", "except friday" after "every day".
std::optional<DaysSaid> exceptAt(const std::vector<std::string>& words, std::size_t i) {
  std::size_t j = i;
  if (wordAt(words, j) == "ما" && wordAt(words, j + 1) == "عدا")
    j += 2;
  else if (wordAt(words, j) == "ماعدا" || wordAt(words, j) == "الا" || wordAt(words, j) == "غير" ||
           wordAt(words, j) == "except" || wordAt(words, j) == "عدا")
    j += 1;
  else
    return std::nullopt;
  const auto days = weekdaysAt(words, j);
  if (!days || days->days == kEveryDay) return std::nullopt;
  return DaysSaid{static_cast<std::uint8_t>(kEveryDay & ~days->days), days->end};
}

}  // namespace

int weekdayOf(const LocalDateTime& t) {
  // 1970-01-01 was a Thursday.
  const std::int64_t d = (dayNumber(t) + 4) % 7;
  return static_cast<int>(d < 0 ? d + 7 : d);
}

std::optional<DaysSaid> repeatDaysAt(const std::vector<std::string>& words, std::size_t i) {
  const std::string& w = wordAt(words, i);
  const std::string& next = wordAt(words, i + 1);
  if ((w == "ايام" && (next == "الشغل" || next == "العمل")) || w == "weekdays")
    return DaysSaid{kWorkDays, i + (w == "weekdays" ? 1 : 2)};
  if (w == "weekday") return DaysSaid{kWorkDays, i + 1};
  if (w == "يوم" || w == "day") {
    if (const auto d = weekdaysAt(words, i + 1)) return d;  // "كل يوم جمعه"
    if (const auto e = exceptAt(words, i + 1)) return e;
    return DaysSaid{kEveryDay, i + 1};
  }
  return weekdaysAt(words, i);
}

LocalDateTime nextOnDays(std::uint8_t days, int hour, int minute, const LocalDateTime& after) {
  LocalDateTime day = after;
  day.hour = hour, day.minute = minute, day.second = 0;
  // Eight days always hold the next listed weekday after the day of `after` itself.
  for (int d = 0; d <= 7; ++d) {
    const LocalDateTime t = addDays(day, d);
    if ((days >> weekdayOf(t) & 1U) != 0 && clockSeconds(t) > clockSeconds(after)) return t;
  }
  return addDays(day, 7);  // not reached for a mask that names a day
}

std::int64_t nextByInterval(std::int64_t lastMs, std::int64_t everyMs, std::int64_t nowMs) {
  if (everyMs <= 0) return nowMs;
  if (lastMs > nowMs) return lastMs + everyMs;
  return lastMs + ((nowMs - lastMs) / everyMs + 1) * everyMs;
}

}  // namespace yaro
