#include "services/reminder_store.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "common/json.h"
#include "core/reminder_words.h"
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
                          ReminderKind::shutdown, ReminderKind::restart})
    if (name == reminderKindName(kind)) return kind;
  return std::nullopt;
}

std::string newId(std::int64_t nowMs) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto bytes = platform::randomBytes(8);
  if (!bytes.ok()) return "r" + std::to_string(nowMs);
  std::string id;
  for (const unsigned char b : bytes.value()) {
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  return id;
}

}  // namespace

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
    list.push_back(std::move(j));
  }
  ordered_json doc;
  doc["items"] = std::move(list);
  return encodeJSON(doc);
}

std::optional<std::vector<Reminder>> decodeReminders(const std::string& text) {
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) return std::nullopt;
  std::vector<Reminder> out;
  for (const auto& j : doc["items"]) {
    if (!j.is_object()) return std::nullopt;
    const auto str = [&j](const char* k) { return j.contains(k) && j[k].is_string(); };
    const auto num = [&j](const char* k) { return j.contains(k) && j[k].is_number_integer(); };
    if (!str("id") || !str("kind") || !num("due") || !num("created") || !num("duration") ||
        !str("text") || !j.contains("rung") || !j["rung"].is_boolean() || !j.contains("local") ||
        !j["local"].is_array() || j["local"].size() != 6)
      return std::nullopt;
    Reminder r;
    r.id = j["id"].get<std::string>();
    const auto kind = kindNamed(j["kind"].get<std::string>());
    if (r.id.empty() || !kind) return std::nullopt;
    r.kind = *kind;
    r.dueMs = j["due"].get<std::int64_t>();
    r.createdMs = j["created"].get<std::int64_t>();
    r.durationMs = j["duration"].get<std::int64_t>();
    int parts[6];
    for (std::size_t i = 0; i < 6; ++i) {
      if (!j["local"][i].is_number_integer()) return std::nullopt;
      parts[i] = j["local"][i].get<int>();
    }
    r.dueLocal = LocalDateTime{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
    r.text = j["text"].get<std::string>();
    r.rung = j["rung"].get<bool>();
    out.push_back(std::move(r));
  }
  return out;
}

ReminderStore::ReminderStore(std::string path, ReminderClock clock, std::function<void()> changed)
    : path_(std::move(path)), clock_(std::move(clock)), changed_(std::move(changed)) {}

std::string ReminderStore::load() {
  std::lock_guard<std::mutex> lock(mu_);
  startedMs_ = clock_.nowMs();
  items_.clear();
  if (path_.empty()) return "reminders: no per-user folder, kept in memory only";
  std::error_code ec;
  const auto file = platform::toPath(path_);
  if (!std::filesystem::exists(file, ec)) return "";
  const auto text = platform::readSecretFile(path_);
  auto decoded = text ? decodeReminders(*text) : std::nullopt;
  if (decoded) {
    items_ = std::move(*decoded);
    sortLocked();
    // A shutdown or restart whose time passed while the assistant was not running is dropped:
    // nobody is there to stop it, and the moment it was meant for is gone.
    const auto stale = std::remove_if(items_.begin(), items_.end(), [this](const Reminder& r) {
      return isPowerAction(r.kind) && r.dueMs < startedMs_;
    });
    if (stale == items_.end()) return "";
    const std::size_t dropped = static_cast<std::size_t>(items_.end() - stale);
    items_.erase(stale, items_.end());
    (void)saveLocked();
    return "reminders: dropped " + std::to_string(dropped) +
           " scheduled shutdown/restart whose time passed while not running";
  }
  // Never silently lost: the unreadable file stays beside the new one.
  const std::string aside = path_ + ".bad-" + std::to_string(startedMs_);
  std::filesystem::rename(file, platform::toPath(aside), ec);
  if (ec) return "reminders: unreadable file could not be moved aside: " + ec.message();
  return "reminders: unreadable file kept as " + aside;
}

void ReminderStore::sortLocked() {
  std::stable_sort(items_.begin(), items_.end(), [](const Reminder& a, const Reminder& b) {
    return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.createdMs < b.createdMs;
  });
}

Status ReminderStore::saveLocked() {
  if (path_.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(platform::toPath(path_).parent_path(), ec);
  lastWrite_ = platform::writeFileAtomic(path_, encodeReminders(items_));
  return lastWrite_;
}

Status ReminderStore::lastWrite() const {
  std::lock_guard<std::mutex> lock(mu_);
  return lastWrite_;
}

std::string ReminderStore::setLocked(const ReminderIntent& intent, bool& changed) {
  if (intent.unparsed) return kReminderUnparsed;
  const std::int64_t now = clock_.nowMs();
  Reminder item;
  item.kind = intent.kind;
  item.createdMs = now;
  item.text = intent.text;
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
  if (item.dueMs - now > kMaxReminderAheadMs) return kReminderTooFar;
  if (items_.size() >= kMaxPendingReminders) return kReminderTooMany;
  item.id = newId(now);
  items_.push_back(item);
  sortLocked();
  // Written before the answer goes out. A failed write keeps the item for this run (the
  // error goes to the log through lastWrite()); there is no sentence for a full disk.
  (void)saveLocked();
  changed = true;
  return reminderSetReply(item, clock_.toLocal(now));
}

std::string ReminderStore::cancelLocked(const ReminderIntent& intent, bool& changed) {
  std::vector<std::string> chosen;
  std::optional<ReminderKind> kind;
  bool mixed = false;
  for (const auto& r : items_) {  // soonest first
    if (intent.kindNamed && r.kind != intent.kind) continue;
    if (!intent.all && !chosen.empty()) break;
    if (kind && *kind != r.kind) mixed = true;
    if (!kind) kind = r.kind;
    chosen.push_back(r.id);
  }
  if (chosen.empty()) return kReminderNothingToCancel;
  for (const auto& id : chosen) removeById(id);
  (void)saveLocked();  // a failed write is logged through lastWrite()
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
  it->dueMs += intent.changeMs;
  it->dueLocal = clock_.toLocal(it->dueMs);
  // A timer keeps saying what it runs for; an alarm or reminder moved says its new clock time.
  if (it->kind == ReminderKind::timer)
    it->durationMs += intent.changeMs;
  else
    it->durationMs = 0;
  Reminder moved = *it;
  sortLocked();
  (void)saveLocked();  // a failed write is logged through lastWrite()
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
        for (const auto& r : items_)
          if (!only || r.kind == intent.kind) shown.push_back(r);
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
  for (auto& r : items_) {
    if (r.rung || r.dueMs > nowMs) continue;
    r.rung = true;
    // A shutdown's minute on the page starts when it rings (late after a sleep), not before.
    if (isPowerAction(r.kind) && r.dueMs < nowMs) {
      r.dueMs = nowMs;
      r.dueLocal = clock_.toLocal(nowMs);
    }
    due.push_back(r);
  }
  if (!due.empty()) (void)saveLocked();
  return due;
}

std::vector<Reminder> ReminderStore::dueAt(std::int64_t nowMs) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<Reminder> due;
  for (const auto& r : items_)
    if (r.dueMs <= nowMs) due.push_back(r);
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
    if (!run.empty()) (void)saveLocked();
  }
  if (!run.empty() && changed_) changed_();
  return run;
}

bool ReminderStore::missed(const Reminder& item) const {
  std::lock_guard<std::mutex> lock(mu_);
  return item.dueMs < startedMs_;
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
    if (id.empty() || !removeById(id)) return false;
    (void)saveLocked();  // a failed write is logged through lastWrite()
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
    it->dueMs = clock_.nowMs() + kSnoozeMs;
    it->dueLocal = clock_.toLocal(it->dueMs);
    it->rung = false;
    sortLocked();
    (void)saveLocked();  // a failed write is logged through lastWrite()
  }
  if (changed_) changed_();
  return true;
}

}  // namespace yaro
