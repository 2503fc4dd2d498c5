#pragma once
// Shutting down or restarting at a time: the question asked first, and the time carried by the
// confirmation until the user's yes files it with the reminders.
#include <optional>
#include <string>

#include "core/action.h"
#include "core/reminder_types.h"

namespace yaro {

// "متأكد إنك عايز تقفل الجهاز بعد ساعة؟", the time as the reminders write it.
std::string powerQuestion(const ReminderIntent& intent, const LocalDateTime& now);

// The action a power kind confirms (shutdown or restart).
ActionKind powerActionKind(ReminderKind kind);

// The confirmation's argument for a power intent ("in <ms>" or "at <y> <m> <d> <h> <min>"), and
// back to the intent; nothing for an argument that is not one of those (the action then runs at
// once, as a power action without a time always has).
std::string powerScheduleArg(const ReminderIntent& intent);
std::optional<ReminderIntent> powerScheduleIntent(ActionKind kind, const std::string& arg);

}  // namespace yaro
