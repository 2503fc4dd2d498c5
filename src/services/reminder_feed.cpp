#include "services/reminder_feed.h"

#include <algorithm>

#include "common/json.h"
#include "core/reminder_types.h"
#include "core/reminder_words.h"
#include "services/reminder_store.h"

namespace yaro {

std::shared_ptr<ReminderFeed::Subscription> ReminderFeed::subscribe() {
  auto sub = std::make_shared<Subscription>();
  sub->feed_ = this;
  std::lock_guard<std::mutex> lock(mu_);
  if (closing_) {
    sub->closed_ = true;
    return sub;
  }
  while (subs_.size() >= kMaxEventStreams) {
    subs_.front()->closed_ = true;
    subs_.pop_front();
  }
  subs_.push_back(sub);
  wake_.notify_all();
  return sub;
}

void ReminderFeed::queueLocked(Subscription& sub, const std::string& frame) {
  if (sub.frames_.size() >= kMaxQueuedFrames) sub.frames_.pop_front();
  sub.frames_.push_back(frame);
}

bool ReminderFeed::soundedLocked(const std::string& key) const {
  return std::find(sounded_.begin(), sounded_.end(), key) != sounded_.end();
}

void ReminderFeed::markSoundedLocked(const std::string& key) {
  if (soundedLocked(key)) return;
  if (sounded_.size() >= kMaxSoundedRings) sounded_.pop_front();
  sounded_.push_back(key);
}

void ReminderFeed::publish(const std::string& frame) {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& s : subs_) queueLocked(*s, frame);
  wake_.notify_all();
}

bool ReminderFeed::tell(const std::string& frame) {
  std::lock_guard<std::mutex> lock(mu_);
  if (subs_.empty()) return false;
  queueLocked(*subs_.back(), frame);
  wake_.notify_all();
  return true;
}

void ReminderFeed::ring(const std::vector<DueRing>& rings) {
  std::lock_guard<std::mutex> lock(mu_);
  if (subs_.empty()) return;
  for (const auto& r : rings) {
    const bool sounded = soundedLocked(r.key);
    for (auto& s : subs_) queueLocked(*s, !sounded && s == subs_.back() ? r.loud : r.quiet);
    markSoundedLocked(r.key);
  }
  wake_.notify_all();
}

void ReminderFeed::offer(Subscription& sub, const std::vector<DueRing>& rings) {
  std::lock_guard<std::mutex> lock(mu_);
  if (sub.closed_) return;
  for (const auto& r : rings) {
    queueLocked(sub, soundedLocked(r.key) ? r.quiet : r.loud);
    markSoundedLocked(r.key);
  }
  wake_.notify_all();
}

std::shared_ptr<const std::vector<DueRing>> ReminderFeed::ringsOnConnect(
    std::uint64_t version, const std::string& line,
    const std::function<std::vector<DueRing>()>& build) {
  std::lock_guard<std::mutex> lock(cacheMu_);
  if (!cached_ || cachedVersion_ != version || cachedLine_ != line) {
    cached_ = std::make_shared<const std::vector<DueRing>>(build());
    cachedVersion_ = version;
    cachedLine_ = line;
  }
  return cached_;
}

void ReminderFeed::closeAll() {
  std::lock_guard<std::mutex> lock(mu_);
  closing_ = true;
  for (auto& s : subs_) s->closed_ = true;
  subs_.clear();
  wake_.notify_all();
}

std::size_t ReminderFeed::streams() const {
  std::lock_guard<std::mutex> lock(mu_);
  return subs_.size();
}

std::optional<std::deque<std::string>> ReminderFeed::Subscription::next(
    std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(feed_->mu_);
  feed_->wake_.wait_for(lock, timeout, [this] { return closed_ || !frames_.empty(); });
  if (closed_) return std::nullopt;
  std::deque<std::string> out;
  out.swap(frames_);
  return out;
}

void ReminderFeed::Subscription::leave() {
  std::lock_guard<std::mutex> lock(feed_->mu_);
  closed_ = true;
  auto& subs = feed_->subs_;
  subs.remove_if([this](const std::shared_ptr<Subscription>& s) { return s.get() == this; });
}

std::string eventFrame(const std::string& name, const std::string& data) {
  return "event: " + name + "\ndata: " + data + "\n\n";
}

std::string noticeFrame(const std::string& say) {
  ordered_json j;
  j["say"] = say;
  std::string data = encodeJSON(j);
  while (!data.empty() && data.back() == '\n') data.pop_back();  // one line of data
  return eventFrame("notice", data);
}

std::string dueFrame(const Reminder& item, const std::string& say, bool sound) {
  ordered_json j;
  j["id"] = item.id;
  j["kind"] = reminderKindName(item.kind);
  j["say"] = say;
  // Which ring this is (a snoozed item rings again under a new one); a shutdown's countdown on
  // the page ends a minute after it.
  j["ring"] = item.dueMs;
  j["sound"] = sound;
  if (!item.of.empty()) j["repeats"] = true;  // the ring of a repeating item: the card marks it
  std::string data = encodeJSON(j);
  while (!data.empty() && data.back() == '\n') data.pop_back();  // one line of data
  return eventFrame("due", data);
}

}  // namespace yaro
