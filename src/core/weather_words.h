#pragma once
// The weather said aloud: the sky by its WMO code, whole degrees, and the sentences for now and
// the days to come. The reading comes from the forecast service (services/weather.h).
#include <string>
#include <vector>

#include "common/result.h"
#include "core/weather_ask.h"

namespace yaro {

// The members of the forecast reply that the sentence uses.
struct WeatherReading {
  double current = 0;                // current . temperature_2m
  long long code = 0;                // current . weather_code
  std::vector<double> dailyMax;      // daily . temperature_2m_max
  std::vector<double> dailyMin;      // daily . temperature_2m_min
  std::vector<long long> dailyCode;  // daily . weather_code
};

// The phrase for the sky by WMO weather code.
const char* skyPhrase(long long code);
// To the nearest whole degree, halves away from zero; never a negative zero.
long long roundTemperature(double t);
// Now in Alexandria.
std::string weatherSentence(const WeatherReading& w);
// Now in `place`: the same sentence with its name.
std::string weatherSentence(const WeatherReading& w, const std::string& place);
// Tomorrow or the day after in `place`, from that day's code, lowest and highest; fails when
// the reply's daily lists do not reach that day. Today gives the sentence above.
Result<std::string> forecastSentence(const WeatherReading& w, const std::string& place,
                                     ForecastDay day);

}  // namespace yaro
