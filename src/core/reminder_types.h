#pragma once
// Timers, alarms and reminders: the records the reminder rule, the reminder store and the page
// share. Parsing and the sentences live in core (pure); keeping, ringing and the routes above it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/prayer_words.h"

namespace yaro {

// shutdown and restart: the computer's power action at a time the user confirmed. prayer: the
// call to prayer (one item, its words the home place's name; each ring's words the prayer's).
enum class ReminderKind { timer, reminder, alarm, shutdown, restart, prayer };

inline bool isPowerAction(ReminderKind kind) {
  return kind == ReminderKind::shutdown || kind == ReminderKind::restart;
}

// A local wall-clock time (the time line's zone). Months 1-12, days 1-31, hours 0-23.
struct LocalDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// How an item comes back after it rings: on some weekdays at its clock time (bit 0 Sunday to
// bit 6 Saturday), or every so long. Neither set: it rings once.
struct RepeatRule {
  std::uint8_t days = 0;
  std::int64_t everyMs = 0;
};

inline bool repeats(const RepeatRule& r) { return r.days != 0 || r.everyMs != 0; }

// One pending item, as kept in reminders.json.
struct Reminder {
  std::string id;
  ReminderKind kind = ReminderKind::reminder;
  std::int64_t dueMs = 0;       // wall-clock epoch milliseconds (UTC)
  std::int64_t createdMs = 0;   // when it was set
  std::int64_t durationMs = 0;  // what was asked for when set by a duration; 0 for a clock time
  LocalDateTime dueLocal;       // the local clock time it falls due (the {W} of its sentences)
  std::string text;             // the reminder's words as said; may be empty
  bool rung = false;            // fell due and was sent to the page, not yet acknowledged
  RepeatRule repeat;            // a repeating item stays; each ring is a one-off copy of it
  std::string of;               // a ring's copy: the id of the repeating item it came from
};

// What one utterance asks of the reminder list.
// status: the time left on the running timers; change: a running timer (or a set alarm)
// lengthened or shortened by `changeMs`.
// prayerCall / stopPrayerCall: the call to prayer turned on («نبهني بالصلاه») or off.
enum class ReminderVerb { set, list, cancel, status, change, prayerCall, stopPrayerCall };

struct ReminderIntent {
  ReminderVerb verb = ReminderVerb::set;
  ReminderKind kind = ReminderKind::reminder;
  // set: the time could not be read ("مفهمتش الوقت ...").
  bool unparsed = false;
  // set: exactly one of a duration from now or a local clock time (already moved to the day it
  // falls on: the next time the clock shows it, or the day named).
  std::int64_t durationMs = 0;
  std::optional<LocalDateTime> at;
  std::string text;  // set (reminders): the words left once the verb, time and linking words go
  // cancel: «كل» (all of that kind); list and cancel: whether a kind was named at all.
  bool all = false;
  bool kindNamed = false;
  // change: how much later (> 0) or sooner (< 0); 0 when no time could be read.
  std::int64_t changeMs = 0;
  // set: how it comes back; cancel: only repeating items («الغي منبه كل يوم»).
  std::optional<RepeatRule> repeat;
  bool repeatNamed = false;
  // cancel: only the next ring («الغي منبه بكره بس»), the item itself stays.
  bool skipNext = false;
  // set: the sentence that answers instead when the words cannot be kept (a repeat rule that
  // cannot be read); nothing is stored.
  const char* refusal = nullptr;
  // set: the time is a prayer's, with neither a clock time nor a duration («صحيني الفجر»,
  // «فكرني بعد العصر اكلم ماما»): on the day `prayerDay` days ahead, or its next time when no
  // day was named. The cascade puts it on the clock in `at` (it needs the home place).
  std::optional<PrayerSlot> prayer;
  std::optional<int> prayerDay;
};

}  // namespace yaro
