#pragma once
// The prayer-time answers: the place and day asked for, the times computed, the sentence.
#include <optional>
#include <string>

#include "core/cascade.h"
#include "core/prayer_words.h"

namespace yaro {

// Calls the clock port's nowMs and zoneOffset and the places port's homePlace and, for a named
// place, findPlace.
std::string prayerReply(const CascadePorts& ports, const PrayerAsk& ask);

inline constexpr const char* kSayPlaceLookupFailed = "مش قادر أدور على المكان ده دلوقتي يا دابيل.";

}  // namespace yaro
