#pragma once
// Ringing: what falls due goes to the page as a `due` event with its sentence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/reminder_types.h"
#include "services/reminder_feed.h"

namespace yaro {

class ReminderStore;
using ReminderFeedSubscription = ReminderFeed::Subscription;

// The sentence spoken when `item` rings ("فاتك: " before it when it fell due while the
// assistant was not running); alarms end with `timeLine`.
std::string dueSay(const ReminderStore& store, const Reminder& item, const std::string& timeLine);

// Marks what fell due by `nowMs` as rung and rings it (loud in one window, quiet in the
// others); returns how many rang.
std::size_t ringDue(ReminderStore& store, ReminderFeed& feed, std::int64_t nowMs,
                    const std::string& timeLine);

// The ring of an item that has rung: its key and both of its `due` events.
DueRing dueRing(const ReminderStore& store, const Reminder& item, const std::string& timeLine);

// What a page that connects is sent first: the `due` event of every item that rang and is not
// acknowledged (missed ones included), loud only for a ring no window has sounded. The events
// are built once per change of the list, not per connect.
void offerOnConnect(const ReminderStore& store, ReminderFeed& feed, ReminderFeedSubscription& sub,
                    const std::string& timeLine);

// The `changed` event.
std::string changedFrame();

}  // namespace yaro
