#include "services/reminder_store.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "common/json.h"
#include "common/utf8.h"
#include "core/reminder_calendar.h"
#include "core/reminder_words.h"
#include "core/repeat_rule.h"
#include "platform/local_time.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/secret_store.h"

namespace yaro {

namespace {

LocalDateTime fromTm(const std::tm& tm) {
  return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

std::tm toTm(const LocalDateTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  return tm;
}

std::optional<ReminderKind> kindNamed(const std::string& name) {
  for (const auto kind : {ReminderKind::timer, ReminderKind::reminder, ReminderKind::alarm,
                          ReminderKind::shutdown, ReminderKind::restart, ReminderKind::prayer})
    if (name == reminderKindName(kind)) return kind;
  return std::nullopt;
}

// 9999-12-31 23:59:59.999 UTC: a time past it (or before 1970) is not one a reminder has.
constexpr std::int64_t kLatestMs = 253'402'300'799'999;
constexpr std::size_t kMaxIdChars = 64;
// Why a save's own status may be dropped: it stays in lastWrite(), which the caller logs.
constexpr char kWriteKeptInLastWrite[] = "a failed write is kept in lastWrite() and logged";

// `v` when it is an integer that fits in 64 bits and lies in [lo, hi].
std::optional<std::int64_t> integerIn(const nlohmann::json& v, std::int64_t lo, std::int64_t hi) {
  if (!v.is_number_integer()) return std::nullopt;
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
    return std::nullopt;
  const auto n = v.get<std::int64_t>();
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

std::optional<std::int64_t> memberIn(const nlohmann::json& j, const char* key, std::int64_t lo,
                                     std::int64_t hi) {
  const auto it = j.find(key);
  return it == j.end() ? std::nullopt : integerIn(*it, lo, hi);
}

std::optional<LocalDateTime> localIn(const nlohmann::json& local) {
  if (!local.is_array() || local.size() != 6) return std::nullopt;
  static constexpr std::int64_t kLow[6] = {1970, 1, 1, 0, 0, 0};
  static constexpr std::int64_t kHigh[6] = {9999, 12, 31, 23, 59, 60};
  int parts[6];
  for (std::size_t i = 0; i < 6; ++i) {
    const auto v = integerIn(local[i], kLow[i], kHigh[i]);
    if (!v) return std::nullopt;
    parts[i] = static_cast<int>(*v);
  }
  const std::chrono::year_month_day date{std::chrono::year(parts[0]),
                                         std::chrono::month(static_cast<unsigned>(parts[1])),
                                         std::chrono::day(static_cast<unsigned>(parts[2]))};
  if (!date.ok()) return std::nullopt;  // the 31st of a 30-day month
  return LocalDateTime{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
}

// "repeat": {"days": [0, 1, 2, 3, 4]} (0 Sunday) or {"every": milliseconds}.
std::optional<RepeatRule> repeatIn(const nlohmann::json& j) {
  if (!j.is_object() || j.size() != 1) return std::nullopt;
  if (const auto every = memberIn(j, "every", kMinRepeatMs, kMaxRepeatMs))
    return RepeatRule{0, *every};
  const auto days = j.find("days");
  if (days == j.end() || !days->is_array() || days->empty() || days->size() > 7)
    return std::nullopt;
  RepeatRule rule;
  for (const auto& d : *days) {
    const auto day = integerIn(d, 0, 6);
    if (!day) return std::nullopt;
    rule.days = static_cast<std::uint8_t>(rule.days | (1U << *day));
  }
  return rule;
}

ordered_json repeatOut(const RepeatRule& rule) {
  ordered_json j;
  if (rule.everyMs > 0) {
    j["every"] = rule.everyMs;
    return j;
  }
  ordered_json days = ordered_json::array();
  for (int d = 0; d < 7; ++d)
    if ((rule.days >> d & 1U) != 0) days.push_back(d);
  j["days"] = std::move(days);
  return j;
}

std::optional<Reminder> decodeItem(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  const auto str = [&j](const char* k) { return j.contains(k) && j[k].is_string(); };
  if (!str("id") || !str("kind") || !str("text") || !j.contains("rung") ||
      !j["rung"].is_boolean() || !j.contains("local"))
    return std::nullopt;
  const auto due = memberIn(j, "due", 0, kLatestMs);
  const auto created = memberIn(j, "created", 0, kLatestMs);
  const auto duration = memberIn(j, "duration", 0, kMaxReminderAheadMs);
  const auto local = localIn(j["local"]);
  const auto kind = kindNamed(j["kind"].get<std::string>());
  Reminder r;
  r.id = j["id"].get<std::string>();
  if (!due || !created || !duration || !local || !kind || r.id.empty() || r.id.size() > kMaxIdChars)
    return std::nullopt;
  r.kind = *kind;
  r.dueMs = *due;
  r.createdMs = *created;
  r.durationMs = *duration;
  r.dueLocal = *local;
  r.text = cleanReminderText(j["text"].get<std::string>());
  r.rung = j["rung"].get<bool>();
  // Both members are newer than the file's first form: a file without them is read as before.
  if (const auto rep = j.find("repeat"); rep != j.end()) {
    const auto rule = repeatIn(*rep);
    if (!rule || (r.kind != ReminderKind::alarm && r.kind != ReminderKind::reminder) || r.rung)
      return std::nullopt;
    r.repeat = *rule;
  }
  if (const auto of = j.find("of"); of != j.end()) {
    if (!of->is_string() || of->get<std::string>().size() > kMaxIdChars) return std::nullopt;
    r.of = of->get<std::string>();
  }
  return r;
}

// Characters that must not reach the list, the card or the speech: C0 and C1 controls and the
// marks that turn the direction of the text around it (embeddings, overrides, isolates).
bool unwanted(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

std::string newId(std::int64_t nowMs) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto bytes = platform::randomBytes(8);
  if (!bytes.ok()) {
    std::string fallback = "r";  // appended: g++ 12 warns wrongly about "r" + number
    fallback += std::to_string(nowMs);
    return fallback;
  }
  std::string id;
  for (const unsigned char b : bytes.value()) {
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  return id;
}

// An item that stays after it rings and rings through copies: a repeating one, or the call to
// prayer itself (its rings are copies too).
bool comesBack(const Reminder& r) {
  return repeats(r.repeat) || (r.kind == ReminderKind::prayer && r.of.empty());
}

// How long the call to prayer waits before looking again when no prayer time can be computed.
constexpr std::int64_t kPrayerRetryMs = 60LL * 60 * 1000;

}  // namespace

void advanceRepeat(Reminder& item, const ReminderClock& clock, std::int64_t nowMs) {
  if (item.repeat.everyMs > 0) {
    item.dueMs = nextByInterval(item.dueMs, item.repeat.everyMs, std::max(nowMs, item.dueMs));
    item.dueLocal = clock.toLocal(item.dueMs);
    return;
  }
  if (item.repeat.days == 0) return;
  // On the wall clock: from the later of its last time and now, the next listed day at its hour.
  LocalDateTime after = item.dueLocal;
  const LocalDateTime nowLocal = clock.toLocal(nowMs);
  if (clockSeconds(nowLocal) > clockSeconds(after)) after = nowLocal;
  for (int tries = 0; tries < 16; ++tries) {
    const LocalDateTime next =
        nextOnDays(item.repeat.days, item.dueLocal.hour, item.dueLocal.minute, after);
    const auto ms = clock.toEpochMs(next);
    if (ms && *ms > nowMs && *ms > item.dueMs) {
      item.dueMs = *ms;
      item.dueLocal = next;
      return;
    }
    after = next;
  }
}

ReminderClock systemReminderClock() {
  return ReminderClock{
      wallClockMs,
      [](std::int64_t ms) { return fromTm(localTimeAt(ms)); },
      [](const LocalDateTime& t) { return localToEpochMs(toTm(t)); },
  };
}

std::string encodeReminders(const std::vector<Reminder>& items) {
  ordered_json list = ordered_json::array();
  for (const auto& r : items) {
    ordered_json j;
    j["id"] = r.id;
    j["kind"] = reminderKindName(r.kind);
    j["due"] = r.dueMs;
    j["created"] = r.createdMs;
    j["duration"] = r.durationMs;
    const auto& l = r.dueLocal;
    j["local"] = {l.year, l.month, l.day, l.hour, l.minute, l.second};
    j["text"] = r.text;
    j["rung"] = r.rung;
    if (repeats(r.repeat)) j["repeat"] = repeatOut(r.repeat);
    if (!r.of.empty()) j["of"] = r.of;
    list.push_back(std::move(j));
  }
  ordered_json doc;
  doc["items"] = std::move(list);
  return encodeJSON(doc);
}

std::optional<std::vector<Reminder>> decodeReminders(const std::string& text,
                                                     std::size_t* leftOut) {
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) return std::nullopt;
  std::vector<Reminder> out;
  std::size_t dropped = 0;
  for (const auto& j : doc["items"]) {
    if (auto r = decodeItem(j))
      out.push_back(std::move(*r));
    else
      ++dropped;
  }
  if (leftOut) *leftOut = dropped;
  return out;
}

std::string cleanReminderText(std::string_view text) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < text.size() && chars < kMaxReminderTextChars;) {
    char32_t cp = utf8::decode(text, pos);
    if (cp == U'\t' || cp == U'\n' || cp == U'\r') cp = U' ';
    if (unwanted(cp)) continue;
    utf8::append(out, cp);
    ++chars;
  }
  return utf8::trim(out);
}

ReminderStore::ReminderStore(std::string path, ReminderClock clock, std::function<void()> changed)
    : path_(std::move(path)), clock_(std::move(clock)), changed_(std::move(changed)) {}

std::string ReminderStore::load() {
  std::lock_guard<std::mutex> lock(mu_);
  startedMs_ = clock_.nowMs();
  items_.clear();
  if (path_.empty()) return "reminders: no per-user folder, kept in memory only";
  platform::removeStaleTemporaries(path_);
  std::error_code ec;
  const auto file = platform::toPath(path_);
  if (!std::filesystem::exists(file, ec)) return "";
  const auto size = std::filesystem::file_size(file, ec);
  const auto text =
      !ec && size <= kMaxReminderFileBytes ? platform::readSecretFile(path_) : std::nullopt;
  std::size_t leftOut = 0;
  auto decoded = text ? decodeReminders(*text, &leftOut) : std::nullopt;
  if (decoded) {
    items_ = std::move(*decoded);
    sortLocked();
    if (items_.size() > kMaxPendingReminders) {  // the soonest are kept
      leftOut += items_.size() - kMaxPendingReminders;
      items_.resize(kMaxPendingReminders);
    }
    // A shutdown or restart whose time passed while the assistant was not running is dropped:
    // nobody is there to stop it, and the moment it was meant for is gone.
    const auto stale = std::remove_if(items_.begin(), items_.end(), [this](const Reminder& r) {
      return isPowerAction(r.kind) && r.dueMs < startedMs_;
    });
    const std::size_t dropped = static_cast<std::size_t>(items_.end() - stale);
    items_.erase(stale, items_.end());
    if (leftOut == 0) {
      if (dropped == 0) return "";
      std::string note = "reminders: dropped " + std::to_string(dropped) +
                         " scheduled shutdown/restart whose time passed while not running";
      if (const Status written = saveLocked(); !written.ok()) note += "; " + written.error();
      return note;
    }
  }
  // Never silently lost: the file as it was stays beside the new one.
  const std::string aside = path_ + ".bad-" + std::to_string(startedMs_);
  std::filesystem::rename(file, platform::toPath(aside), ec);
  if (ec) return "reminders: unreadable file could not be moved aside: " + ec.message();
  if (!decoded || items_.empty()) return "reminders: unreadable file kept as " + aside;
  std::string note = "reminders: ";
  note += std::to_string(leftOut);
  note += leftOut == 1 ? " item" : " items";
  note += " unreadable, out of range or past the bound left out, the file kept as ";
  note += aside;
  if (const Status written = saveLocked(); !written.ok()) note += "; " + written.error();
  return note;
}

void ReminderStore::sortLocked() {
  std::stable_sort(items_.begin(), items_.end(), [](const Reminder& a, const Reminder& b) {
    return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.createdMs < b.createdMs;
  });
}

Status ReminderStore::saveLocked() {
  ++version_;  // every change of the list is saved
  if (path_.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(platform::toPath(path_).parent_path(), ec);
  lastWrite_ = platform::writeFileAtomic(path_, encodeReminders(items_));
  return lastWrite_;
}

std::uint64_t ReminderStore::version() const {
  std::lock_guard<std::mutex> lock(mu_);
  return version_;
}

Status ReminderStore::lastWrite() const {
  std::lock_guard<std::mutex> lock(mu_);
  return lastWrite_;
}

std::string ReminderStore::setLocked(const ReminderIntent& intent, bool& changed) {
  if (intent.refusal) return intent.refusal;
  if (intent.unparsed) return kReminderUnparsed;
  const std::int64_t now = clock_.nowMs();
  Reminder item;
  item.kind = intent.kind;
  item.createdMs = now;
  item.text = cleanReminderText(intent.text);
  if (intent.at) {
    const auto due = clock_.toEpochMs(*intent.at);
    if (!due) return kReminderUnparsed;
    item.dueMs = *due;
    item.dueLocal = *intent.at;
  } else if (intent.durationMs > 0) {
    item.durationMs = intent.durationMs;
    item.dueMs = now + intent.durationMs;
    item.dueLocal = clock_.toLocal(item.dueMs);
  } else {
    return kReminderUnparsed;
  }
  if (intent.repeat && repeats(*intent.repeat)) {
    if (item.kind != ReminderKind::alarm && item.kind != ReminderKind::reminder)
      return kReminderUnparsed;
    item.repeat = *intent.repeat;
    item.durationMs = 0;  // said by its rule, not by how long is left
  }
  if (item.dueMs - now > kMaxReminderAheadMs) return kReminderTooFar;
  if (items_.size() >= kMaxPendingReminders) return kReminderTooMany;
  // Written before the answer goes out; what could not be written is not kept.
  if (!addLocked(item, now)) return kReminderNotSaved;
  changed = true;
  return reminderSetReply(item, clock_.toLocal(now));
}

bool ReminderStore::nextPrayerLocked(Reminder& item, std::int64_t afterMs) {
  const auto call = prayer_.next ? prayer_.next(afterMs) : std::nullopt;
  if (!call) return false;
  item.dueMs = call->atMs;
  item.dueLocal = clock_.toLocal(call->atMs);
  item.text = call->prayer;
  return true;
}

void ReminderStore::nextPrayerOrRetryLocked(Reminder& item, std::int64_t nowMs) {
  if (nextPrayerLocked(item, nowMs)) return;
  item.dueMs = nowMs + kPrayerRetryMs;
  item.dueLocal = clock_.toLocal(item.dueMs);
}

std::string ReminderStore::prayerCallLocked(bool& changed) {
  if (!prayer_.next || !prayer_.placeName) return kPrayerCallNoTimes;
  const std::string place = prayer_.placeName();
  const bool on = std::any_of(items_.begin(), items_.end(), [](const Reminder& r) {
    return r.kind == ReminderKind::prayer && r.of.empty();
  });
  if (on) return prayerCallSetReply(place);  // one call, however often it is asked for
  if (items_.size() >= kMaxPendingReminders) return kReminderTooMany;
  const std::int64_t now = clock_.nowMs();
  Reminder item;
  item.kind = ReminderKind::prayer;
  item.createdMs = now;
  if (!nextPrayerLocked(item, now)) return kPrayerCallNoTimes;
  if (!addLocked(item, now)) return kReminderNotSaved;
  changed = true;
  return prayerCallSetReply(place);
}

std::string ReminderStore::stopPrayerCallLocked(bool& changed) {
  std::vector<Reminder> before = items_;
  // The call and any ring of it still on a card.
  const auto gone =
      std::erase_if(items_, [](const Reminder& r) { return r.kind == ReminderKind::prayer; });
  if (gone == 0) return kPrayerCallNone;
  if (!saveLocked().ok()) {
    items_ = std::move(before);
    return kReminderNotSaved;
  }
  changed = true;
  return kPrayerCallStopped;
}

bool ReminderStore::followHomePlaceLocked() {
  const std::int64_t now = clock_.nowMs();
  bool moved = false;
  for (auto& r : items_) {
    if (r.kind != ReminderKind::prayer || !r.of.empty() || r.rung) continue;
    moved = nextPrayerLocked(r, now) || moved;
  }
  if (!moved) return false;
  sortLocked();
  ignoreStatus(saveLocked(), "a failed write is in lastWrite(); the next ring recomputes anyway");
  return true;
}

void ReminderStore::setPrayerSource(PrayerSource source) {
  std::lock_guard<std::mutex> lock(mu_);
  prayer_ = std::move(source);
}

void ReminderStore::followHomePlace() {
  bool moved = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    moved = followHomePlaceLocked();
  }
  if (moved && changed_) changed_();
}

std::string ReminderStore::skipLocked(Reminder& item, bool& changed) {
  const std::int64_t now = clock_.nowMs();
  std::vector<Reminder> before = items_;
  const LocalDateTime skipped = item.dueLocal;
  const Reminder kept = item;
  advanceRepeat(item, clock_, now);
  sortLocked();
  if (!saveLocked().ok()) {  // logged through lastWrite(); the file still has the old time
    items_ = std::move(before);
    return kReminderNotSaved;
  }
  changed = true;
  return reminderSkipReply(kept, skipped, clock_.toLocal(now));
}

std::string ReminderStore::cancelLocked(const ReminderIntent& intent, bool& changed) {
  // «الغي منبه بكره بس»: when the soonest of the kind repeats, only its next ring goes.
  if (intent.skipNext) {
    for (auto& r : items_) {
      if ((intent.kindNamed && r.kind != intent.kind) || r.rung) continue;
      if (repeats(r.repeat)) return skipLocked(r, changed);
      break;
    }
  }
  // «الغي منبه كل يوم»: the repeating one with that rule, else any repeating one of the kind.
  const auto sameRule = [&intent](const Reminder& r) {
    return intent.repeat && r.repeat.days == intent.repeat->days &&
           r.repeat.everyMs == intent.repeat->everyMs;
  };
  const bool exact = intent.repeatNamed && std::any_of(items_.begin(), items_.end(), sameRule);
  std::vector<std::string> chosen;
  std::optional<ReminderKind> kind;
  bool mixed = false;
  for (const auto& r : items_) {  // soonest first
    if (intent.kindNamed && r.kind != intent.kind) continue;
    if (intent.repeatNamed && (!repeats(r.repeat) || (exact && !sameRule(r)))) continue;
    if (!intent.all && !chosen.empty()) break;
    if (kind && *kind != r.kind) mixed = true;
    if (!kind) kind = r.kind;
    chosen.push_back(r.id);
  }
  if (chosen.empty()) return kReminderNothingToCancel;
  std::vector<Reminder> before = items_;
  for (const auto& id : chosen) removeById(id);
  if (!saveLocked().ok()) {  // logged through lastWrite(); the file still has them
    items_ = std::move(before);
    return kReminderNotSaved;
  }
  changed = true;
  if (mixed) kind.reset();
  return reminderCancelReply(intent.kindNamed ? intent.kind : kind, chosen.size(), intent.all);
}

std::string ReminderStore::changeLocked(const ReminderIntent& intent, bool& changed) {
  if (intent.changeMs == 0) return kReminderUnparsed;
  const std::int64_t now = clock_.nowMs();
  const auto it = std::find_if(items_.begin(), items_.end(), [&](const Reminder& r) {
    return r.kind == intent.kind && !r.rung;  // the soonest still running
  });
  if (it == items_.end()) {
    if (intent.kind == ReminderKind::timer) return kNoTimerRunning;
    return intent.kind == ReminderKind::alarm ? kNoAlarmSet : kReminderNothingToCancel;
  }
  const std::int64_t left = it->dueMs - now;
  if (left + intent.changeMs <= 0) return timerTooShortReply(left);
  if (left + intent.changeMs > kMaxReminderAheadMs) return kReminderTooFar;
  std::vector<Reminder> before = items_;
  it->dueMs += intent.changeMs;
  it->dueLocal = clock_.toLocal(it->dueMs);
  // A timer keeps saying what it runs for; an alarm or reminder moved says its new clock time.
  if (it->kind == ReminderKind::timer)
    it->durationMs += intent.changeMs;
  else
    it->durationMs = 0;
  Reminder moved = *it;
  sortLocked();
  if (!saveLocked().ok()) {  // logged through lastWrite(); the file still has the old time
    items_ = std::move(before);
    return kReminderNotSaved;
  }
  changed = true;
  if (moved.kind == ReminderKind::timer)
    return timerChangeReply(intent.changeMs, moved.dueMs - now);
  return reminderSetReply(moved, clock_.toLocal(now));
}

std::string ReminderStore::answer(const ReminderIntent& intent) {
  bool changed = false;
  std::string reply;
  {
    std::lock_guard<std::mutex> lock(mu_);
    switch (intent.verb) {
      case ReminderVerb::set:
        reply = setLocked(intent, changed);
        break;
      case ReminderVerb::cancel:
        reply = cancelLocked(intent, changed);
        break;
      case ReminderVerb::change:
        reply = changeLocked(intent, changed);
        break;
      case ReminderVerb::prayerCall:
        reply = prayerCallLocked(changed);
        break;
      case ReminderVerb::stopPrayerCall:
        reply = stopPrayerCallLocked(changed);
        break;
      case ReminderVerb::status: {
        std::vector<Reminder> timers;
        for (const auto& r : items_)
          if (r.kind == ReminderKind::timer) timers.push_back(r);
        reply = timerStatusReply(timers, clock_.nowMs());
        break;
      }
      case ReminderVerb::list: {
        // Timers or alarms named alone list only those; the reminders word lists everything.
        const bool only = intent.kindNamed && intent.kind != ReminderKind::reminder;
        std::vector<Reminder> shown;
        for (const auto& r : items_) {
          if (only && r.kind != intent.kind) continue;
          shown.push_back(r);
          // The call to prayer is listed by its place, as it is now.
          if (comesBack(r) && r.kind == ReminderKind::prayer && prayer_.placeName)
            shown.back().text = prayer_.placeName();
        }
        const std::int64_t now = clock_.nowMs();
        reply = reminderListReply(shown, now, clock_.toLocal(now));
        break;
      }
    }
  }
  if (changed && changed_) changed_();
  return reply;
}

std::vector<Reminder> ReminderStore::items() const {
  std::lock_guard<std::mutex> lock(mu_);
  return items_;
}

bool ReminderStore::anyPending() const {
  std::lock_guard<std::mutex> lock(mu_);
  return !items_.empty();
}

std::optional<std::int64_t> ReminderStore::nextDueMs() const {
  std::lock_guard<std::mutex> lock(mu_);
  for (const auto& r : items_)
    if (!r.rung) return r.dueMs;
  return std::nullopt;
}

std::vector<Reminder> ReminderStore::takeDue(std::int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<Reminder> due;
  std::vector<Reminder> rings;
  bool moved = false;
  for (auto& r : items_) {
    if (r.rung || r.dueMs > nowMs) continue;
    if (r.kind == ReminderKind::prayer && r.of.empty() && r.dueMs < startedMs_) {
      // A prayer that passed while the assistant was not running is not called late.
      nextPrayerOrRetryLocked(r, nowMs);
      moved = true;
      continue;
    }
    if (comesBack(r)) {
      // It stays for its next time; what rings (and is answered, snoozed or missed) is a copy.
      Reminder ring = r;
      ring.id = newId(nowMs);
      ring.repeat = {};
      ring.of = r.id;
      ring.rung = true;
      if (r.kind == ReminderKind::prayer) {
        // The ring says the prayer's name, kept in the item's words; the item moves on.
        nextPrayerOrRetryLocked(r, nowMs);
      } else {
        advanceRepeat(r, clock_, nowMs);
      }
      rings.push_back(ring);
      due.push_back(std::move(ring));
      continue;
    }
    r.rung = true;
    // A shutdown's minute on the page starts when it rings (late after a sleep), not before.
    if (isPowerAction(r.kind) && r.dueMs < nowMs) {
      r.dueMs = nowMs;
      r.dueLocal = clock_.toLocal(nowMs);
    }
    due.push_back(r);
  }
  // An older ring of the same item still unanswered gives way to the new one.
  for (const auto& ring : rings) {
    std::erase_if(items_, [&ring](const Reminder& r) { return r.of == ring.of && r.rung; });
    items_.push_back(ring);
  }
  if (!rings.empty() || moved) sortLocked();
  std::sort(due.begin(), due.end(),
            [](const Reminder& a, const Reminder& b) { return a.dueMs < b.dueMs; });
  // A failed write (logged through lastWrite()) keeps the marks anyway: undoing them would ring
  // the same items again at every look.
  if (!due.empty() || moved) ignoreStatus(saveLocked(), kWriteKeptInLastWrite);
  return due;
}

std::vector<Reminder> ReminderStore::dueAt(std::int64_t nowMs) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<Reminder> due;
  // A repeating item rings through the copy takeDue makes, never under its own id.
  for (const auto& r : items_)
    if (r.dueMs <= nowMs && !comesBack(r)) due.push_back(r);
  return due;
}

std::vector<Reminder> ReminderStore::takePowerDue(std::int64_t nowMs, bool pageOpen) {
  std::vector<Reminder> run;
  {
    std::lock_guard<std::mutex> lock(mu_);
    const auto last = std::stable_partition(items_.begin(), items_.end(), [&](const Reminder& r) {
      const bool go =
          isPowerAction(r.kind) && r.rung && (!pageOpen || nowMs - r.dueMs >= kPowerCountdownMs);
      return !go;
    });
    run.assign(last, items_.end());
    items_.erase(last, items_.end());
    if (!run.empty()) ignoreStatus(saveLocked(), kWriteKeptInLastWrite);
  }
  if (!run.empty() && changed_) changed_();
  return run;
}

bool ReminderStore::missed(const Reminder& item) const {
  std::lock_guard<std::mutex> lock(mu_);
  return item.dueMs < startedMs_;
}

bool ReminderStore::addLocked(Reminder& item, std::int64_t nowMs) {
  item.id = newId(nowMs);
  items_.push_back(item);
  sortLocked();
  if (saveLocked().ok()) return true;
  removeById(item.id);
  return false;
}

bool ReminderStore::removeById(const std::string& id) {
  const auto it =
      std::find_if(items_.begin(), items_.end(), [&id](const Reminder& r) { return r.id == id; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

bool ReminderStore::acknowledge(const std::string& id) { return cancel(id); }

bool ReminderStore::cancel(const std::string& id) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<Reminder> before = items_;
    if (id.empty() || !removeById(id)) return false;
    if (!saveLocked().ok()) {  // logged through lastWrite(); the file still has it
      items_ = std::move(before);
      return false;
    }
  }
  if (changed_) changed_();
  return true;
}

bool ReminderStore::snooze(const std::string& id) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    const auto it =
        std::find_if(items_.begin(), items_.end(), [&id](const Reminder& r) { return r.id == id; });
    if (id.empty() || it == items_.end()) return false;
    std::vector<Reminder> before = items_;
    it->dueMs = clock_.nowMs() + kSnoozeMs;
    it->dueLocal = clock_.toLocal(it->dueMs);
    it->rung = false;
    sortLocked();
    if (!saveLocked().ok()) {  // logged through lastWrite(); the file still has the old time
      items_ = std::move(before);
      return false;
    }
  }
  if (changed_) changed_();
  return true;
}

}  // namespace yaro
