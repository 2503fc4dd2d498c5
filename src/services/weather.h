#pragma once
// Alexandria's weather from the Open-Meteo forecast service, as one spoken sentence.
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "services/http_fetch.h"

namespace yaro {

struct CascadeOps;

// The members of the forecast reply that the sentence uses.
struct WeatherReading {
  double current = 0;            // current . temperature_2m
  long long code = 0;            // current . weather_code
  std::vector<double> dailyMax;  // daily . temperature_2m_max
  std::vector<double> dailyMin;  // daily . temperature_2m_min
};

// Decodes the first JSON value of the body (what follows it is not read). Member names match
// without regard to case; missing or null members read as 0 or empty, except the current
// temperature. Fails on an empty or invalid body, a top-level value other than an object, no
// current temperature (null, "{}", no "current"), a member of the wrong kind, a weather code
// with a fraction, or nesting deeper than kMaxJsonDepth.
Result<WeatherReading> decodeWeather(std::string_view body);

// The phrase for the sky by WMO weather code.
const char* skyPhrase(long long code);
// Adds one half and drops the fraction toward zero.
long long roundTemperature(double t);
std::string weatherSentence(const WeatherReading& w);

std::string forecastUrl(const std::string& weatherApiHost);

// One forecast request; the sentence, or the client's error, an error for a status outside
// 2xx, or the decoder's error.
Result<std::string> weatherReport(const HttpFetch& fetch, const std::string& weatherApiHost);

// Registers weatherReport with the forecast service at `weatherApiHost` through `fetch`.
void registerWeather(CascadeOps& ops, HttpFetch fetch, std::string weatherApiHost);

}  // namespace yaro
