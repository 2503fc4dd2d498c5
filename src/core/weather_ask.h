#pragma once
// What a weather utterance asks for: a place (the words after «في», «ف» or "in" that follow
// the trigger, day words left out) and a day.
#include <string>
#include <string_view>
#include <vector>

#include "core/phrase_match.h"

namespace yaro {

enum class ForecastDay { today, tomorrow, afterTomorrow };

struct WeatherAsk {
  std::string place;      // normalised; "" when none was named
  std::string placeSaid;  // the same words as the user wrote them, single-spaced
  ForecastDay day = ForecastDay::today;
};

// Reads `text` (the utterance as said) for the first trigger of `triggers` (normalised
// phrases); «النهارده»/"today" is the default day, «بكره»/"tomorrow" and «بعد بكره»/"the day
// after tomorrow" are found anywhere in the text. A few words that only ask ("عامل ايه",
// "دلوقتي", "يا يارو") are dropped from the end of the place.
WeatherAsk readWeatherAsk(std::string_view text, const PhraseList& triggers);

}  // namespace yaro
