#include "core/reminder_words.h"

#include "core/reminder_calendar.h"

namespace yaro {

const char* reminderKindName(ReminderKind kind) {
  switch (kind) {
    case ReminderKind::timer:
      return "timer";
    case ReminderKind::alarm:
      return "alarm";
    case ReminderKind::reminder:
      break;
  }
  return "reminder";
}

namespace {

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kQuarterHour = 15 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::size_t kListed = 5;

struct UnitNames {
  const char* one;
  const char* two;
  const char* few;   // 3 to 10
  const char* many;  // 11 and up
};

std::string count(std::int64_t n, const UnitNames& u) {
  if (n == 1) return u.one;
  if (n == 2) return u.two;
  return std::to_string(n) + " " + (n >= 3 && n <= 10 ? u.few : u.many);
}

// The time left, rounded up: to the second under an hour, the minute under a day, else the hour.
std::int64_t roundedLeft(std::int64_t ms) {
  const std::int64_t step = ms < kHour ? kSecond : ms < kDay ? kMinute : kHour;
  if (ms < kSecond) return kSecond;
  return (ms + step - 1) / step * step;
}

// "الساعة 7 و30 دقيقة مساءً", with "بكرة " or "بعد بكرة " before it when not today; hours and
// the part of the day as the time line writes them.
std::string clockWords(const LocalDateTime& at, const LocalDateTime& now) {
  const int spoken = at.hour % 12 == 0 ? 12 : at.hour % 12;
  std::string s = "الساعة " + std::to_string(spoken);
  if (at.minute != 0) s += " و" + std::to_string(at.minute) + " دقيقة";
  s += at.hour < 12 ? " صباحاً" : " مساءً";
  const std::int64_t ahead = dayNumber(at) - dayNumber(now);
  if (ahead == 1) return "بكرة " + s;
  if (ahead == 2) return "بعد بكرة " + s;
  return s;
}

std::string listItem(const Reminder& item, std::int64_t nowMs, const LocalDateTime& now) {
  const std::string left = durationWords(roundedLeft(item.dueMs - nowMs));
  if (item.kind == ReminderKind::timer) return "تايمر فاضل فيه " + left;
  // An item set by a duration says how long is left, not what was asked for when set.
  const std::string when = item.durationMs > 0 ? "بعد " + left : clockWords(item.dueLocal, now);
  if (item.kind == ReminderKind::alarm) return "منبه " + when;
  return "تذكير " + when + (item.text.empty() ? "" : ": " + item.text);
}

}  // namespace

std::string durationWords(std::int64_t ms) {
  static const UnitNames kDays{"يوم", "يومين", "أيام", "يوم"};
  static const UnitNames kHours{"ساعة", "ساعتين", "ساعات", "ساعة"};
  static const UnitNames kMinutes{"دقيقة", "دقيقتين", "دقايق", "دقيقة"};
  static const UnitNames kSeconds{"ثانية", "ثانيتين", "ثواني", "ثانية"};
  const std::int64_t seconds = ms <= 0 ? 0 : (ms + kSecond - 1) / kSecond;
  if (seconds * kSecond == kQuarterHour) return "ربع ساعة";
  if (seconds * kSecond == 2 * kQuarterHour) return "نص ساعة";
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
  switch (item.kind) {
    case ReminderKind::timer:
      return "تمام يا دابيل، تايمر " + durationWords(item.durationMs) + " بدأ.";
    case ReminderKind::alarm:
      return "تمام، المنبه على " + whenWords(item, now) + ".";
    case ReminderKind::reminder:
      break;
  }
  if (item.text.empty()) return "حاضر، هفكرك " + whenWords(item, now) + ".";
  return "حاضر، هفكرك " + whenWords(item, now) + ": " + item.text + ".";
}

std::string reminderDueSentence(const Reminder& item, const std::string& timeLine, bool missed) {
  std::string s;
  switch (item.kind) {
    case ReminderKind::timer:
      s = "التايمر بتاع " + durationWords(item.durationMs) + " خلص يا دابيل.";
      break;
    case ReminderKind::alarm:
      s = "المنبه يا دابيل! " + timeLine;
      break;
    case ReminderKind::reminder:
      s = item.text.empty() ? "بفكرك يا دابيل!" : "بفكرك يا دابيل: " + item.text + ".";
      break;
  }
  return missed ? "فاتك: " + s : s;
}

std::string reminderListReply(const std::vector<Reminder>& items, std::int64_t nowMs,
                              const LocalDateTime& now) {
  if (items.empty()) return "مفيش تايمر ولا تذكير دلوقتي.";
  std::string s = "عندك " + std::to_string(items.size()) + ": ";
  for (std::size_t i = 0; i < items.size() && i < kListed; ++i) {
    if (i > 0) s += "، ";
    s += listItem(items[i], nowMs, now);
  }
  if (items.size() > kListed) return s + "، و" + std::to_string(items.size() - kListed) + " كمان.";
  return s + ".";
}

std::string reminderCancelReply(ReminderKind kind, std::size_t count, bool /*all*/) {
  if (count == 0) return kReminderNothingToCancel;
  if (count > 1) return "لغيت " + std::to_string(count) + " تذكيرات.";
  switch (kind) {
    case ReminderKind::timer:
      return "لغيت التايمر.";
    case ReminderKind::alarm:
      return "لغيت المنبه.";
    case ReminderKind::reminder:
      break;
  }
  return "لغيت التذكير.";
}

}  // namespace yaro
