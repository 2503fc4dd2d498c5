#pragma once
// Reading reminder utterances and writing the reminder sentences (pure: "now" comes in).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reminder_types.h"

namespace yaro {

inline constexpr std::int64_t kMaxReminderAheadMs = 30LL * 24 * 60 * 60 * 1000;
inline constexpr std::size_t kMaxPendingReminders = 50;

// "timer", "alarm" or "reminder": the kind as the reminders file and the page name it.
const char* reminderKindName(ReminderKind kind);

// What `said` (as received, trimmed) asks of the reminder list, or nothing when it is not a
// reminder utterance and the other rules keep it. `normalized` is normalize(said).
std::optional<ReminderIntent> readReminderIntent(std::string_view said, std::string_view normalized,
                                                 const LocalDateTime& now);

// {D}: "ربع ساعة", "ساعة ونص", "ساعة و10 دقايق", ...
std::string durationWords(std::int64_t ms);
// {W}: "بعد {D}" for items set by a duration, else the clock time with its day.
std::string whenWords(const Reminder& item, const LocalDateTime& now);

// "كل يوم 7 الصبح", "أيام الشغل 9 بالليل", "كل جمعة 11 الصبح", "كل يوم ما عدا الجمعة 8 الصبح",
// "كل ساعتين": a repeating item's rule as the replies and the list say it.
std::string repeatWords(const Reminder& item);

std::string reminderSetReply(const Reminder& item, const LocalDateTime& now);
// Only the next ring of a repeating item was cancelled; `skipped` is when it would have rung.
std::string reminderSkipReply(const Reminder& item, const LocalDateTime& skipped,
                              const LocalDateTime& now);
// The sentence spoken when the item falls due; `timeLine` is the time line (alarms end with
// it); `missed`: it fell due while the assistant was not running ("فاتك: " before it).
std::string reminderDueSentence(const Reminder& item, const std::string& timeLine, bool missed);
// `items` pending, soonest first.
std::string reminderListReply(const std::vector<Reminder>& items, std::int64_t nowMs,
                              const LocalDateTime& now);
// `kind` is nothing when the items cancelled were of several kinds.
std::string reminderCancelReply(std::optional<ReminderKind> kind, std::size_t count, bool all);
// The time left on each running timer (`timers` soonest first).
std::string timerStatusReply(const std::vector<Reminder>& timers, std::int64_t nowMs);
// A running timer lengthened (`changeMs` > 0) or shortened, and the time now left.
std::string timerChangeReply(std::int64_t changeMs, std::int64_t leftMs);
// A shortening by more than is left: the time left, unchanged.
std::string timerTooShortReply(std::int64_t leftMs);

inline constexpr const char* kReminderUnparsed =
    "مفهمتش الوقت يا دابيل. قول مثلاً: فكرني بعد ربع ساعة.";
inline constexpr const char* kReminderTooFar = "أقصى حاجة شهر يا دابيل.";
inline constexpr const char* kReminderTooMany = "عندك تذكيرات كتير، امسح شوية الأول.";
inline constexpr const char* kReminderNothingToCancel = "مفيش حاجة ألغيها.";
inline constexpr const char* kNoTimerRunning = "مفيش تايمر شغال دلوقتي.";
inline constexpr const char* kRepeatNoTime =
    "مفهمتش الساعة كام يا دابيل. قول مثلاً: فكرني كل يوم الساعة 9 بالليل.";
inline constexpr const char* kRepeatBadInterval =
    "التكرار لازم يكون من نص ساعة لحد 24 ساعة يا دابيل.";
inline constexpr const char* kRepeatUnread =
    "مفهمتش بيتكرر إمتى يا دابيل. قول مثلاً: كل يوم الساعة 7، أو كل ساعتين.";
inline constexpr const char* kNoAlarmSet = "مفيش منبه متظبط دلوقتي.";

}  // namespace yaro
