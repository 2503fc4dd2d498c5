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

void ReminderFeed::publish(const std::string& frame) {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& s : subs_) {
    if (s->frames_.size() >= kMaxQueuedFrames) s->frames_.pop_front();
    s->frames_.push_back(frame);
  }
  wake_.notify_all();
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

std::string dueFrame(const Reminder& item, const std::string& say) {
  ordered_json j;
  j["id"] = item.id;
  j["kind"] = reminderKindName(item.kind);
  j["due"] = item.dueMs;  // a shutdown's countdown on the page ends a minute after it
  j["say"] = say;
  std::string data = encodeJSON(j);
  while (!data.empty() && data.back() == '\n') data.pop_back();  // one line of data
  return eventFrame("due", data);
}

}  // namespace yaro
