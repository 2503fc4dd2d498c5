#pragma once
// The weather from the Open-Meteo forecast service, as one spoken sentence: Alexandria's now,
// or any place's today, tomorrow or the day after.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "core/places.h"
#include "core/weather_ask.h"
#include "core/weather_words.h"
#include "services/http_fetch.h"

namespace yaro {

// Decodes the first JSON value of the body (what follows it is not read). Member names match
// without regard to case; missing or null members read as 0 or empty, except the current
// temperature. Fails on an empty or invalid body, a top-level value other than an object, no
// current temperature (null, "{}", no "current"), a member of the wrong kind, a weather code
// with a fraction, or nesting deeper than kMaxJsonDepth.
Result<WeatherReading> decodeWeather(std::string_view body);

std::string forecastUrl(const std::string& weatherApiHost);
// Whether `zone` reads as a time zone name of the tz database ("Africa/Cairo", "Etc/GMT+2",
// "UTC"; "auto" too): 1 to 64 of letters, digits, "_", "+", "-" and "/", in parts that start
// with a letter. Anything else never reaches the forecast address.
bool isTimeZoneName(std::string_view zone);

// Three days at the place's coordinates and in its time zone ("auto" for a zone that is not a
// name, see isTimeZoneName).
std::string placeForecastUrl(const std::string& weatherApiHost, const Place& place);

// One forecast request; the sentence, or the client's error, an error for a status outside
// 2xx, or the decoder's error.
Result<std::string> weatherReport(const HttpFetch& fetch, const std::string& weatherApiHost);

// Forecasts of named places and other days. A place is looked up in the built-in table, then
// through the geocoding service; each place's forecast (and each name the service found) is
// kept for ten minutes. Safe to call from several threads.
class PlaceWeather {
 public:
  static constexpr std::chrono::minutes kKeep{10};
  static constexpr std::size_t kMaxKept = 64;
  static constexpr std::size_t kMaxPlaceName = 100;  // characters

  PlaceWeather(HttpFetch fetch, std::string weatherApiHost, std::string geocodingApiHost,
               MonoClock clock);

  // The sentence; nothing when the place is not known; or an error.
  Result<std::optional<std::string>> report(const WeatherAsk& ask);
  // The place asked for: the home place when none is named, a built-in place, else the
  // geocoding service (its answers kept a while); nothing when it is not known.
  Result<std::optional<Place>> resolve(const WeatherAsk& ask);

 private:
  template <class T>
  struct Kept {
    T value;
    std::chrono::steady_clock::time_point at;
  };
  template <class T>
  void keep(std::map<std::string, Kept<T>>& kept, const std::string& key, T value);
  Result<WeatherReading> forecast(const Place& place);

  HttpFetch fetch_;
  std::string weatherApiHost_;
  std::string geocodingApiHost_;
  MonoClock clock_;
  std::mutex mu_;
  std::map<std::string, Kept<Place>> places_;             // by normalised name
  std::map<std::string, Kept<WeatherReading>> readings_;  // by coordinates and time zone
};

}  // namespace yaro
