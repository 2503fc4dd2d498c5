#pragma once
// The prayer-time answers: the place and day asked for, the times computed, the sentence.
#include <optional>
#include <string>

#include "core/cascade.h"
#include "core/prayer_words.h"
#include "core/reminder_types.h"

namespace yaro {

// Calls the clock port's nowMs and zoneOffset and the places port's homePlace and, for a named
// place, findPlace.
std::string prayerReply(const CascadePorts& ports, const PrayerAsk& ask);

// A prayer's time at the home place as the computer's clock (`nowLocal`) will show it: on the
// day `daysAhead` days from today, or its next time when none (or today) was named. Without
// one, the sentence that says why.
struct PrayerClock {
  std::optional<LocalDateTime> at;
  const char* failure = nullptr;
};
PrayerClock prayerClockTime(const CascadePorts& ports, PrayerSlot slot,
                            std::optional<int> daysAhead, const LocalDateTime& nowLocal);

inline constexpr const char* kSayPlaceLookupFailed = "مش قادر أدور على المكان ده دلوقتي يا دابيل.";

}  // namespace yaro
