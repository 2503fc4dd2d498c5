#include "services/reminder_ring.h"

#include "core/reminder_words.h"
#include "services/reminder_feed.h"
#include "services/reminder_store.h"

namespace yaro {

std::string dueSay(const ReminderStore& store, const Reminder& item, const std::string& timeLine) {
  return reminderDueSentence(item, timeLine, store.missed(item));
}

std::size_t ringDue(ReminderStore& store, ReminderFeed& feed, std::int64_t nowMs,
                    const std::string& timeLine) {
  const auto due = store.takeDue(nowMs);
  for (const auto& item : due) feed.publish(dueFrame(item, dueSay(store, item, timeLine)));
  return due.size();
}

std::vector<std::string> framesOnConnect(const ReminderStore& store, std::int64_t nowMs,
                                         const std::string& timeLine) {
  std::vector<std::string> frames;
  for (const auto& item : store.dueAt(nowMs))
    frames.push_back(dueFrame(item, dueSay(store, item, timeLine)));
  return frames;
}

std::string changedFrame() { return eventFrame("changed", "{}"); }

}  // namespace yaro
