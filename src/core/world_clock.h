#pragma once
// The time abroad («الساعه كام في السعوديه», "what time is it in Tokyo") and where the user
// lives («انا ساكن في طنطا»), both over the places the weather reads.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cascade.h"
#include "core/weather_ask.h"

namespace yaro {

// Normalised trigger words; the lead folds them into the lexicon.
extern const PhraseList& kLiveIn;

// The place a time question names after «في»/"in"; nothing when it names none (the local
// time rule keeps it).
std::optional<WeatherAsk> readTimeAbroad(std::string_view said, std::string_view normalized);

// "الساعة دلوقتي في الرياض 5 و12 دقيقة المسا، يعني قبلنا بساعة."; needs ports.clock.nowMs,
// ports.clock.zoneOffset, ports.places.findPlace and ports.places.homePlace (whose zone "us" is).
std::string timeAbroadReply(const CascadePorts& ports, const WeatherAsk& asked);

// «انا ساكن في طنطا»: the place after the trigger, found and kept; nothing when no place
// follows. Needs ports.places.findPlace and ports.places.setHomePlace.
std::optional<std::string> homePlaceReply(const CascadePorts& ports, std::string_view said);

inline constexpr const char* kSayZoneUnknown = "معرفتش الساعة كام هناك يا دابيل.";
inline constexpr const char* kSayHomeNotKept = "مقدرتش أحفظ مكانك يا دابيل، جرب تاني.";

}  // namespace yaro
