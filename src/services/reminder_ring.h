#pragma once
// Ringing: what falls due goes to the page as a `due` event with its sentence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/reminder_types.h"

namespace yaro {

class ReminderStore;
class ReminderFeed;

// The sentence spoken when `item` rings ("فاتك: " before it when it fell due while the
// assistant was not running); alarms end with `timeLine`.
std::string dueSay(const ReminderStore& store, const Reminder& item, const std::string& timeLine);

// Marks what fell due by `nowMs` as rung and publishes its `due` event; returns how many rang.
std::size_t ringDue(ReminderStore& store, ReminderFeed& feed, std::int64_t nowMs,
                    const std::string& timeLine);

// What a page that connects is sent first: a `due` event for every item due by `nowMs` and
// not acknowledged (missed ones included).
std::vector<std::string> framesOnConnect(const ReminderStore& store, std::int64_t nowMs,
                                         const std::string& timeLine);

// The `changed` event.
std::string changedFrame();

}  // namespace yaro
