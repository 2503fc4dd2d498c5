#pragma once
// The pending timers, alarms and reminders: kept in reminders.json (next to access.key), every
// change written atomically before it is confirmed, so killing the process at any moment loses
// nothing the user was told. Thread-safe: the routes, the cascade and the due watcher share it.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "core/prayer_call.h"
#include "core/reminder_types.h"

namespace yaro {

// The wall clock the reminders follow, and the local zone's conversions; tests inject their own.
struct ReminderClock {
  std::function<std::int64_t()> nowMs;
  std::function<LocalDateTime(std::int64_t ms)> toLocal;
  std::function<std::optional<std::int64_t>(const LocalDateTime& local)> toEpochMs;
};

// The system's wall clock in the system's zone (the time line's zone).
ReminderClock systemReminderClock();

// Where the call to prayer rings: the home place's name, and its next prayer after a moment
// (read anew each time, so it follows a change of home place).
struct PrayerSource {
  std::function<std::string()> placeName;
  std::function<std::optional<PrayerCall>(std::int64_t afterMs)> next;
};

inline constexpr std::int64_t kSnoozeMs = 5LL * 60 * 1000;
// A reminder's words are kept to this many characters (they are spoken and sent to every page).
inline constexpr std::size_t kMaxReminderTextChars = 300;
// A file larger than this is not read (the item bound of kMaxPendingReminders with the longest
// words fits several times over); it is set aside like one that does not decode.
inline constexpr std::size_t kMaxReminderFileBytes = std::size_t{256} * 1024;
// The answer when a change could not be written (the change is not kept either).
inline constexpr const char* kReminderNotSaved = "مش قادر أحفظ ده دلوقتي يا دابيل، المساحة مليانة.";
// A scheduled shutdown or restart that rang on a page waits this long for «الغي».
inline constexpr std::int64_t kPowerCountdownMs = 60LL * 1000;

class ReminderStore {
 public:
  // `path` is the file ("" keeps the list in memory only); `changed` runs after every change
  // of the list (set, cancel, ack, snooze), outside the store's lock.
  ReminderStore(std::string path, ReminderClock clock, std::function<void()> changed = {});

  // Reads the file once at start, after removing the temporary files that writes cut short by
  // a crash left. A missing file is an empty list; one that does not decode or is larger than
  // kMaxReminderFileBytes is renamed aside to "<file>.bad-<stamp>" and the list starts empty.
  // Items with a value out of range, and those past the kMaxPendingReminders soonest, are left
  // out: the whole file is then renamed aside the same way and the rest written anew. Returns a
  // line for the log ("" when there is nothing to say). Items due before this moment count as
  // missed.
  std::string load();

  // The sentence answering one reminder utterance (set, list, cancel, a timer's status or a
  // change of the soonest running item of the kind). A change that cannot be written is undone
  // and answered with kReminderNotSaved.
  std::string answer(const ReminderIntent& intent);

  // Every pending item, soonest first.
  std::vector<Reminder> items() const;
  bool anyPending() const;
  std::optional<std::int64_t> nextDueMs() const;

  // Items due at `nowMs` and not yet rung: marked rung (and saved), returned soonest first.
  std::vector<Reminder> takeDue(std::int64_t nowMs);
  // Every item due at `nowMs` and not acknowledged, rung or not (what a page that connects
  // must ring).
  std::vector<Reminder> dueAt(std::int64_t nowMs) const;
  // The scheduled shutdowns and restarts to carry out now, taken off the list: rung ones whose
  // countdown on the page is over, or every rung one when no page shows it (`pageOpen` false).
  std::vector<Reminder> takePowerDue(std::int64_t nowMs, bool pageOpen);
  // Whether it fell due while the assistant was not running (before load()).
  bool missed(const Reminder& item) const;

  // By id; false when no item has it, or when the change could not be written (it is undone).
  bool acknowledge(const std::string& id);
  bool snooze(const std::string& id);
  bool cancel(const std::string& id);

  // The call to prayer's place and times; without them it cannot be turned on. followHomePlace
  // moves a kept call to the next prayer of the home place as it is now (after it changed).
  void setPrayerSource(PrayerSource source);
  void followHomePlace();

  // Goes up with every change of the list (what is sent on connect is rebuilt only then).
  std::uint64_t version() const;

  const ReminderClock& clock() const { return clock_; }
  // The last write error, "" when the last write succeeded.
  Status lastWrite() const;

 private:
  Status saveLocked();
  void sortLocked();
  bool removeById(const std::string& id);
  // A new item given its id and kept, written before it counts; false (and not kept) when the
  // write failed, the error left in lastWrite().
  bool addLocked(Reminder& item, std::int64_t nowMs);
  std::string setLocked(const ReminderIntent& intent, bool& changed);
  std::string cancelLocked(const ReminderIntent& intent, bool& changed);
  std::string skipLocked(Reminder& item, bool& changed);
  std::string prayerCallLocked(bool& changed);
  std::string stopPrayerCallLocked(bool& changed);
  // The call to prayer moved to the first prayer after `afterMs`; false when none is known.
  bool nextPrayerLocked(Reminder& item, std::int64_t afterMs);
  // The same, or with no prayer time known now, looked at again an hour after `nowMs`.
  void nextPrayerOrRetryLocked(Reminder& item, std::int64_t nowMs);
  bool followHomePlaceLocked();
  std::string changeLocked(const ReminderIntent& intent, bool& changed);

  const std::string path_;
  const ReminderClock clock_;
  const std::function<void()> changed_;
  mutable std::mutex mu_;
  std::vector<Reminder> items_;
  std::int64_t startedMs_ = 0;
  std::uint64_t version_ = 0;
  PrayerSource prayer_;
  Status lastWrite_;
};

// The file's text for `items`, and back; nullopt when the text is not such a file. An item
// that is not whole, or has a value out of range (a time before 1970 or past 9999, a duration
// past the 30-day bound, a date that is not one), is left out and counted in `leftOut`.
std::string encodeReminders(const std::vector<Reminder>& items);
std::optional<std::vector<Reminder>> decodeReminders(const std::string& text,
                                                     std::size_t* leftOut = nullptr);

// A repeating item moved to its next time after `nowMs` (and after its present one): weekdays on
// the local wall clock (a 7 o'clock alarm stays at 7 across summer-time changes), an interval
// counted on from its last time.
void advanceRepeat(Reminder& item, const ReminderClock& clock, std::int64_t nowMs);

// A reminder's words as kept: control and direction-override characters removed (line breaks
// and tabs become spaces), at most kMaxReminderTextChars characters.
std::string cleanReminderText(std::string_view text);

}  // namespace yaro
