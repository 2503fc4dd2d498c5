#include "core/power_schedule.h"

#include <sstream>

#include "core/reminder_words.h"

namespace yaro {

std::string powerQuestion(const ReminderIntent& intent, const LocalDateTime& now) {
  Reminder item;
  item.kind = intent.kind;
  item.durationMs = intent.at ? 0 : intent.durationMs;
  if (intent.at) item.dueLocal = *intent.at;
  const std::string when = whenWords(item, now);
  if (intent.kind == ReminderKind::restart) return "متأكد إنك عايز تعمل ريستارت " + when + "؟";
  return "متأكد إنك عايز تقفل الجهاز " + when + "؟";
}

ActionKind powerActionKind(ReminderKind kind) {
  return kind == ReminderKind::restart ? ActionKind::restart : ActionKind::shutdown;
}

std::string powerScheduleArg(const ReminderIntent& intent) {
  if (intent.at) {
    const LocalDateTime& t = *intent.at;
    return "at " + std::to_string(t.year) + " " + std::to_string(t.month) + " " +
           std::to_string(t.day) + " " + std::to_string(t.hour) + " " + std::to_string(t.minute);
  }
  return "in " + std::to_string(intent.durationMs);
}

std::optional<ReminderIntent> powerScheduleIntent(ActionKind kind, const std::string& arg) {
  if (kind != ActionKind::shutdown && kind != ActionKind::restart) return std::nullopt;
  std::istringstream in(arg);
  std::string how;
  in >> how;
  ReminderIntent intent;
  intent.kind = kind == ActionKind::restart ? ReminderKind::restart : ReminderKind::shutdown;
  if (how == "in") {
    long long ms = 0;
    if (!(in >> ms) || ms <= 0 || ms > kMaxReminderAheadMs) return std::nullopt;
    intent.durationMs = ms;
  } else if (how == "at") {
    LocalDateTime t;
    if (!(in >> t.year >> t.month >> t.day >> t.hour >> t.minute)) return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
        t.minute < 0 || t.minute > 59)
      return std::nullopt;
    intent.at = t;
  } else {
    return std::nullopt;
  }
  std::string rest;
  if (in >> rest) return std::nullopt;
  return intent;
}

}  // namespace yaro
