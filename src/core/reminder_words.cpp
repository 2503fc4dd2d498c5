#include "core/reminder_words.h"

#include <bitset>

#include "core/clock_words.h"
#include "core/day_words.h"
#include "core/prayer_call.h"
#include "core/reminder_calendar.h"
#include "core/reminder_person.h"
#include "core/repeat_rule.h"

namespace yaro {

const char* reminderKindName(ReminderKind kind) {
  switch (kind) {
    case ReminderKind::timer:
      return "timer";
    case ReminderKind::alarm:
      return "alarm";
    case ReminderKind::shutdown:
      return "shutdown";
    case ReminderKind::restart:
      return "restart";
    case ReminderKind::prayer:
      return "prayer";
    case ReminderKind::reminder:
      break;
  }
  return "reminder";
}

namespace {

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::size_t kListed = 5;

struct UnitNames {
  const char* one;
  const char* two;
  const char* few;   // 3 to 10
  const char* many;  // 11 and up
};

const UnitNames kDays{"يوم", "يومين", "أيام", "يوم"};
const UnitNames kHours{"ساعة", "ساعتين", "ساعات", "ساعة"};
const UnitNames kMinutes{"دقيقة", "دقيقتين", "دقايق", "دقيقة"};
const UnitNames kSeconds{"ثانية", "ثانيتين", "ثواني", "ثانية"};

std::string count(std::int64_t n, const UnitNames& u) {
  if (n == 1) return u.one;
  if (n == 2) return u.two;
  return std::to_string(n) + " " + (n >= 3 && n <= 10 ? u.few : u.many);
}

// How many items of one kind (or of several: «حاجات») are counted.
const UnitNames& itemNames(std::optional<ReminderKind> kind) {
  static const UnitNames kTimers{"تايمر واحد", "تايمرين", "تايمرات", "تايمر"};
  static const UnitNames kAlarms{"منبه واحد", "منبهين", "منبهات", "منبه"};
  static const UnitNames kReminders{"تذكير واحد", "تذكيرين", "تذكيرات", "تذكير"};
  static const UnitNames kThings{"حاجة واحدة", "حاجتين", "حاجات", "حاجة"};
  if (!kind) return kThings;
  switch (*kind) {
    case ReminderKind::timer:
      return kTimers;
    case ReminderKind::alarm:
      return kAlarms;
    case ReminderKind::shutdown:
    case ReminderKind::restart:
    case ReminderKind::prayer:
      return kThings;
    case ReminderKind::reminder:
      break;
  }
  return kReminders;
}

// The kind all `items` share, or nothing when they differ.
std::optional<ReminderKind> sharedKind(const std::vector<Reminder>& items) {
  for (const auto& r : items)
    if (r.kind != items.front().kind) return std::nullopt;
  return items.front().kind;
}

// The time left, rounded up: to the second under an hour, the minute under a day, else the hour.
std::int64_t roundedLeft(std::int64_t ms) {
  const std::int64_t step = ms < kHour ? kSecond : ms < kDay ? kMinute : kHour;
  if (ms < kSecond) return kSecond;
  return (ms + step - 1) / step * step;
}

// "الساعة 8 بالليل" today, "بكرة 7 الصبح", "بعد بكرة 5 العصر". The small hours after a
// late-day "now" are tonight's, not tomorrow's.
std::string clockWords(const LocalDateTime& at, const LocalDateTime& now) {
  std::int64_t ahead = dayNumber(at) - dayNumber(now);
  if (ahead == 1 && at.hour < 5 && now.hour >= 12) ahead = 0;
  const std::string t = clockWithPart({at.hour, at.minute});
  if (ahead == 1 || ahead == 2)
    return std::string(relativeDayName(static_cast<int>(ahead))) + " " + t;
  return "الساعة " + t;
}

std::string remindText(const Reminder& item) { return secondPerson(item.text); }

std::string daysWords(std::uint8_t days) {
  if (days == kEveryDay) return "كل يوم";
  if (days == kWorkDays) return "أيام الشغل";
  const std::bitset<7> set(days);
  if (set.count() == 6) {
    for (int d = 0; d < 7; ++d)
      if (!set[static_cast<std::size_t>(d)]) return std::string("كل يوم ما عدا ") + weekdayName(d);
  }
  std::string s = "كل ";
  bool first = true;
  for (int d = 0; d < 7; ++d) {
    if (!set[static_cast<std::size_t>(d)]) continue;
    s += first ? "" : " و";
    s += weekdayBareName(d);
    first = false;
  }
  return s;
}

std::string listItem(const Reminder& item, std::int64_t nowMs, const LocalDateTime& now) {
  const std::string left = durationWords(roundedLeft(item.dueMs - nowMs));
  if (item.kind == ReminderKind::timer) return "تايمر فاضل فيه " + left;
  if (item.kind == ReminderKind::prayer)
    return item.of.empty() ? prayerCallListed(item.text) : "أذان " + item.text;
  if (repeats(item.repeat)) {
    const std::string rule = repeatWords(item);
    if (item.kind == ReminderKind::alarm) return "منبه " + rule;
    return "تذكير " + rule + (item.text.empty() ? "" : " " + remindText(item));
  }
  // An item set by a duration says how long is left, not what was asked for when set.
  const std::string when = item.durationMs > 0 ? "بعد " + left : clockWords(item.dueLocal, now);
  if (item.kind == ReminderKind::alarm) return "منبه " + when;
  if (item.kind == ReminderKind::shutdown) return "قفل الجهاز " + when;
  if (item.kind == ReminderKind::restart) return "ريستارت " + when;
  return "تذكير " + when + (item.text.empty() ? "" : " " + remindText(item));
}

// Under a day: the halves and quarters said as people say them ("ساعة ونص", "ساعتين إلا ربع",
// "دقيقة ونص"); nothing when the time is not one of those.
std::optional<std::string> roundDuration(std::int64_t seconds) {
  if (seconds == 900) return "ربع ساعة";
  if (seconds == 1800) return "نص ساعة";
  if (seconds >= 86400) return std::nullopt;
  const std::int64_t hours = seconds / 3600, rest = seconds % 3600;
  if (hours >= 1 && rest == 1800) return count(hours, kHours) + " ونص";
  if (hours >= 1 && rest == 900) return count(hours, kHours) + " وربع";
  if (hours >= 1 && rest == 2700) return count(hours + 1, kHours) + " إلا ربع";
  if (hours == 0 && seconds >= 60 && seconds % 60 == 30)
    return count(seconds / 60, kMinutes) + " ونص";
  return std::nullopt;
}

constexpr const char* kOrdinals[] = {"الأول", "التاني", "التالت", "الرابع", "الخامس"};

}  // namespace

std::string repeatWords(const Reminder& item) {
  if (item.repeat.everyMs > 0) return "كل " + durationWords(item.repeat.everyMs);
  return daysWords(item.repeat.days) + " " +
         clockWithPart({item.dueLocal.hour, item.dueLocal.minute});
}

std::string reminderSkipReply(const Reminder& item, const LocalDateTime& skipped,
                              const LocalDateTime& now) {
  const char* noun = item.kind == ReminderKind::alarm ? "منبه " : "تذكير ";
  return std::string("تمام، لغيت ") + noun + clockWords(skipped, now) + " بس.";
}

std::string durationWords(std::int64_t ms) {
  const std::int64_t seconds = ms <= 0 ? 0 : (ms + kSecond - 1) / kSecond;
  if (const auto round = roundDuration(seconds)) return *round;
  if (seconds == 0) return count(0, kSeconds);
  const std::int64_t parts[] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60,
                                seconds % 60};
  const UnitNames* names[] = {&kDays, &kHours, &kMinutes, &kSeconds};
  std::string out;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] == 0) continue;
    if (!out.empty()) out += " و";
    out += count(parts[i], *names[i]);
  }
  return out;
}

std::string whenWords(const Reminder& item, const LocalDateTime& now) {
  if (item.durationMs > 0) return "بعد " + durationWords(item.durationMs);
  return clockWords(item.dueLocal, now);
}

std::string reminderSetReply(const Reminder& item, const LocalDateTime& now) {
  if (repeats(item.repeat)) {
    if (item.kind == ReminderKind::alarm) return "تمام، هصحيك " + repeatWords(item) + ".";
    const std::string rule = repeatWords(item);
    if (item.text.empty()) return "حاضر، هفكرك " + rule + ".";
    return "حاضر، هفكرك " + rule + " " + remindText(item) + ".";
  }
  switch (item.kind) {
    case ReminderKind::timer:
      return "تمام يا دابيل، تايمر " + durationWords(item.durationMs) + " بدأ.";
    case ReminderKind::alarm:
      return "هصحيك " + whenWords(item, now) + ".";
    case ReminderKind::shutdown:
      return "تمام، هقفل الجهاز " + whenWords(item, now) + ".";
    case ReminderKind::restart:
      return "تمام، هعمل ريستارت " + whenWords(item, now) + ".";
    case ReminderKind::prayer:
      return prayerCallSetReply(item.text);
    case ReminderKind::reminder:
      break;
  }
  if (item.text.empty()) return "حاضر، هفكرك " + whenWords(item, now) + ".";
  return "حاضر، هفكرك " + whenWords(item, now) + " " + remindText(item) + ".";
}

std::string reminderDueSentence(const Reminder& item, const std::string& timeLine, bool missed) {
  switch (item.kind) {
    case ReminderKind::timer: {
      const std::string s = "التايمر بتاع " + durationWords(item.durationMs) + " خلص يا دابيل.";
      return missed ? "فاتك: " + s : s;
    }
    case ReminderKind::alarm: {
      const std::string s = "المنبه يا دابيل! " + timeLine;
      return missed ? "فاتك: " + s : s;
    }
    case ReminderKind::shutdown:
      return "الجهاز هيقفل كمان دقيقة يا دابيل.";
    case ReminderKind::restart:
      return "الجهاز هيعمل ريستارت كمان دقيقة يا دابيل.";
    case ReminderKind::prayer:
      return prayerCallDueSentence(item.text);
    case ReminderKind::reminder:
      break;
  }
  const std::string lead = missed ? "فاتك تذكير يا دابيل" : "بفكرك يا دابيل";
  return item.text.empty() ? lead + "!" : lead + ": " + remindText(item) + ".";
}

std::string reminderListReply(const std::vector<Reminder>& items, std::int64_t nowMs,
                              const LocalDateTime& now) {
  if (items.empty()) return "مفيش تايمر ولا تذكير دلوقتي.";
  if (items.size() == 1) return "عندك " + listItem(items.front(), nowMs, now) + ".";
  const UnitNames& names = itemNames(sharedKind(items));
  std::string s = "عندك " + count(static_cast<std::int64_t>(items.size()), names) + ": ";
  for (std::size_t i = 0; i < items.size() && i < kListed; ++i) {
    if (i > 0) s += "، ";
    s += listItem(items[i], nowMs, now);
  }
  if (items.size() > kListed)
    return s + "، وكمان " + count(static_cast<std::int64_t>(items.size() - kListed), names) + ".";
  return s + ".";
}

std::string timerStatusReply(const std::vector<Reminder>& timers, std::int64_t nowMs) {
  if (timers.empty()) return kNoTimerRunning;
  const auto left = [nowMs](const Reminder& r) {
    return durationWords(roundedLeft(r.dueMs - nowMs));
  };
  if (timers.size() == 1) return "فاضل على التايمر " + left(timers.front()) + ".";
  std::string s = "عندك " +
                  count(static_cast<std::int64_t>(timers.size()), itemNames(ReminderKind::timer)) +
                  ": ";
  for (std::size_t i = 0; i < timers.size() && i < kListed; ++i) {
    s += i == 0 ? "فاضل على " : "، وعلى ";
    s += std::string(kOrdinals[i]) + " " + left(timers[i]);
  }
  if (timers.size() > kListed)
    s += "، وكمان " +
         count(static_cast<std::int64_t>(timers.size() - kListed), itemNames(ReminderKind::timer));
  return s + ".";
}

std::string timerChangeReply(std::int64_t changeMs, std::int64_t leftMs) {
  const std::string by = durationWords(changeMs < 0 ? -changeMs : changeMs);
  return std::string("تمام، ") + (changeMs < 0 ? "نقصت " : "زودت ") + by + ". فاضل " +
         durationWords(roundedLeft(leftMs)) + ".";
}

std::string timerTooShortReply(std::int64_t leftMs) {
  return "فاضل على التايمر " + durationWords(roundedLeft(leftMs)) + " بس.";
}

std::string reminderCancelReply(std::optional<ReminderKind> kind, std::size_t n, bool /*all*/) {
  if (n == 0) return kReminderNothingToCancel;
  if (n == 2) {
    if (!kind) return "لغيت الحاجتين.";
    switch (*kind) {
      case ReminderKind::timer:
        return "لغيت التايمرين.";
      case ReminderKind::alarm:
        return "لغيت المنبهين.";
      case ReminderKind::reminder:
        return "لغيت التذكيرين.";
      case ReminderKind::shutdown:
      case ReminderKind::restart:
      case ReminderKind::prayer:
        return "لغيت الحاجتين.";
    }
  }
  if (n > 1) return "لغيت " + count(static_cast<std::int64_t>(n), itemNames(kind)) + ".";
  switch (kind.value_or(ReminderKind::reminder)) {
    case ReminderKind::timer:
      return "لغيت التايمر.";
    case ReminderKind::alarm:
      return "لغيت المنبه.";
    case ReminderKind::shutdown:
      return "لغيت قفل الجهاز.";
    case ReminderKind::restart:
      return "لغيت الريستارت.";
    case ReminderKind::prayer:
      return kPrayerCallStopped;
    case ReminderKind::reminder:
      break;
  }
  return "لغيت التذكير.";
}

}  // namespace yaro
