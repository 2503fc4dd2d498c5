#include "services/reminder_ring.h"

#include "core/reminder_words.h"
#include "services/reminder_feed.h"
#include "services/reminder_store.h"

namespace yaro {

std::string dueSay(const ReminderStore& store, const Reminder& item, const std::string& timeLine) {
  return reminderDueSentence(item, timeLine, store.missed(item));
}

DueRing dueRing(const ReminderStore& store, const Reminder& item, const std::string& timeLine) {
  const std::string say = dueSay(store, item, timeLine);
  return DueRing{item.id + "@" + std::to_string(item.dueMs), dueFrame(item, say, true),
                 dueFrame(item, say, false)};
}

std::size_t ringDue(ReminderStore& store, ReminderFeed& feed, std::int64_t nowMs,
                    const std::string& timeLine) {
  const auto due = store.takeDue(nowMs);
  std::vector<DueRing> rings;
  rings.reserve(due.size());
  for (const auto& item : due) rings.push_back(dueRing(store, item, timeLine));
  if (!rings.empty()) feed.ring(rings);
  return due.size();
}

void offerOnConnect(const ReminderStore& store, ReminderFeed& feed, ReminderFeedSubscription& sub,
                    const std::string& timeLine) {
  // The version is read before the list, so a change in between only makes the next connect
  // build again; it never labels an older list as newer.
  const auto rings = feed.ringsOnConnect(store.version(), timeLine, [&] {
    std::vector<DueRing> out;
    for (const auto& item : store.items())
      if (item.rung) out.push_back(dueRing(store, item, timeLine));
    return out;
  });
  feed.offer(sub, *rings);
}

std::string changedFrame() { return eventFrame("changed", "{}"); }

}  // namespace yaro
