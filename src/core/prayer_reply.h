#pragma once
// The prayer-time answers: the place and day asked for, the times computed, the sentence.
#include <optional>
#include <string>

#include "core/cascade.h"
#include "core/prayer_words.h"

namespace yaro {

// Needs ops.nowMs, ops.zoneOffset, ops.homePlace and, for a named place, ops.findPlace.
std::string prayerReply(const CascadeOps& ops, const PrayerAsk& ask);

inline constexpr const char* kSayPlaceLookupFailed = "مش قادر أدور على المكان ده دلوقتي يا دابيل.";

}  // namespace yaro
