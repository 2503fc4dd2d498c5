#include "services/weather.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/json_depth.h"
#include "common/url.h"
#include "common/utf8.h"
#include "core/cascade.h"
#include "core/world_places.h"
#include "services/geocoding.h"

namespace yaro {
namespace {

using ojson = nlohmann::ordered_json;

constexpr const char* kForecastQuery =
    "latitude=31.2001&longitude=29.9187"
    "&current=temperature_2m,relative_humidity_2m,weather_code,wind_speed_10m"
    "&daily=temperature_2m_max,temperature_2m_min&timezone=Africa%2FCairo&forecast_days=1";
constexpr const char* kPlaceForecastQuery =
    "&current=temperature_2m,weather_code"
    "&daily=weather_code,temperature_2m_max,temperature_2m_min";
constexpr std::size_t kForecastBodyLimit = 1 << 20;

bool sameName(const std::string& a, const char* b) { return utf8::lower(a) == b; }

bool readNumber(const ojson& v, double& out) {
  if (v.is_null()) {
    out = 0;
    return true;
  }
  if (!v.is_number()) return false;
  out = v.get<double>();
  return std::isfinite(out);
}

bool readCode(const ojson& v, long long& out) {
  if (v.is_null()) {
    out = 0;
    return true;
  }
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    out = v.get<long long>();
    return true;
  }
  if (v.is_number_unsigned() &&
      v.get<unsigned long long>() <=
          static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
    out = static_cast<long long>(v.get<unsigned long long>());
    return true;
  }
  return false;  // fractions, texts, anything else
}

bool readCodes(const ojson& v, std::vector<long long>& out) {
  out.clear();
  if (v.is_null()) return true;
  if (!v.is_array()) return false;
  for (const auto& e : v) {
    long long c = 0;
    if (!readCode(e, c)) return false;
    out.push_back(c);
  }
  return true;
}

bool readList(const ojson& v, std::vector<double>& out) {
  out.clear();
  if (v.is_null()) return true;
  if (!v.is_array()) return false;
  for (const auto& e : v) {
    double d = 0;
    if (!readNumber(e, d)) return false;
    out.push_back(d);
  }
  return true;
}

// Members are taken in their order; a later one of the same name (in any case) wins.
// `measured` follows w.current: whether it holds a temperature the reply gave, not a null.
bool readCurrent(const ojson& v, WeatherReading& w, bool& measured) {
  if (v.is_null()) return true;
  if (!v.is_object()) return false;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (sameName(it.key(), "temperature_2m")) {
      if (!readNumber(it.value(), w.current)) return false;
      measured = !it.value().is_null();
    }
    if (sameName(it.key(), "weather_code") && !readCode(it.value(), w.code)) return false;
  }
  return true;
}

bool readDaily(const ojson& v, WeatherReading& w) {
  if (v.is_null()) return true;
  if (!v.is_object()) return false;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (sameName(it.key(), "temperature_2m_max") && !readList(it.value(), w.dailyMax)) return false;
    if (sameName(it.key(), "temperature_2m_min") && !readList(it.value(), w.dailyMin)) return false;
    if (sameName(it.key(), "weather_code") && !readCodes(it.value(), w.dailyCode)) return false;
  }
  return true;
}

}  // namespace

Result<WeatherReading> decodeWeather(std::string_view body) {
  if (!jsonDepthWithin(body)) return failure<WeatherReading>("weather: invalid reply");
  ojson top;
  try {
    // The stream reader stops after the first value, leaving any trailing text unread.
    std::istringstream in(utf8::sanitize(body));
    in >> top;
  } catch (const ojson::exception&) {
    return failure<WeatherReading>("weather: invalid reply");
  }
  WeatherReading w;
  if (!top.is_object()) return failure<WeatherReading>("weather: invalid reply");
  bool measured = false;
  for (auto it = top.begin(); it != top.end(); ++it) {
    const bool ok = (!sameName(it.key(), "current") || readCurrent(it.value(), w, measured)) &&
                    (!sameName(it.key(), "daily") || readDaily(it.value(), w));
    if (!ok) return failure<WeatherReading>("weather: invalid reply");
  }
  // Without a current temperature there is nothing to tell; zeros would read as a forecast.
  if (!measured) return failure<WeatherReading>("weather: no current reading");
  return success(w);
}

std::string forecastUrl(const std::string& weatherApiHost) {
  return weatherApiHost + "/v1/forecast?" + kForecastQuery;
}

namespace {

std::string coordinate(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

Result<WeatherReading> fetchReading(const HttpFetch& fetch, const std::string& url) {
  platform::HttpRequest req;
  req.url = url;
  req.maxBody = kForecastBodyLimit;
  YARO_TRY_ASSIGN(const platform::HttpResponse resp, fetch(req));
  if (resp.status < 200 || resp.status >= 300)
    return failure("weather: status " + std::to_string(resp.status));
  return decodeWeather(resp.body);
}

}  // namespace

bool isTimeZoneName(std::string_view zone) {
  if (zone.empty() || zone.size() > 64) return false;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  bool partStart = true;
  for (const char c : zone) {
    if (partStart && !letter(c)) return false;
    partStart = c == '/';
    if (!letter(c) && !digit(c) && c != '_' && c != '+' && c != '-' && c != '/') return false;
  }
  return !partStart;  // not ending in "/"
}

std::string placeForecastUrl(const std::string& weatherApiHost, const Place& place) {
  const std::string zone = isTimeZoneName(place.timeZone) ? place.timeZone : "auto";
  return weatherApiHost + "/v1/forecast?latitude=" + coordinate(place.latitude) +
         "&longitude=" + coordinate(place.longitude) + kPlaceForecastQuery +
         "&timezone=" + escapeQueryComponent(zone) + "&forecast_days=3";
}

Result<std::string> weatherReport(const HttpFetch& fetch, const std::string& weatherApiHost) {
  YARO_TRY_ASSIGN(const WeatherReading reading, fetchReading(fetch, forecastUrl(weatherApiHost)));
  return success(weatherSentence(reading));
}

PlaceWeather::PlaceWeather(HttpFetch fetch, std::string weatherApiHost,
                           std::string geocodingApiHost, MonoClock clock)
    : fetch_(std::move(fetch)),
      weatherApiHost_(std::move(weatherApiHost)),
      geocodingApiHost_(std::move(geocodingApiHost)),
      clock_(std::move(clock)) {}

template <class T>
void PlaceWeather::keep(std::map<std::string, Kept<T>>& kept, const std::string& key, T value) {
  const auto now = clock_();
  std::erase_if(kept, [&](const auto& e) { return now - e.second.at >= kKeep; });
  if (kept.size() >= kMaxKept) {
    auto oldest = kept.begin();
    for (auto it = kept.begin(); it != kept.end(); ++it)
      if (it->second.at < oldest->second.at) oldest = it;
    kept.erase(oldest);
  }
  kept.insert_or_assign(key, Kept<T>{std::move(value), now});
}

Result<std::optional<Place>> PlaceWeather::resolve(const WeatherAsk& ask) {
  using Found = std::optional<Place>;
  if (ask.place.empty()) return success(Found{homePlace()});
  if (auto known = findKnownPlace(ask.place)) return success(std::move(known));
  // A name this long is a sentence, not a place: no service is asked to look it up.
  if (utf8::count(ask.placeSaid) > kMaxPlaceName) return success(Found{});
  {
    std::lock_guard<std::mutex> lock(mu_);
    const auto it = places_.find(ask.place);
    if (it != places_.end() && clock_() - it->second.at < kKeep)
      return success(Found{it->second.value});
  }
  auto found = geocode(fetch_, geocodingApiHost_, ask.placeSaid);
  if (found.ok() && found.value()) {
    std::lock_guard<std::mutex> lock(mu_);
    keep(places_, ask.place, *found.value());
  }
  return found;
}

Result<WeatherReading> PlaceWeather::forecast(const Place& place) {
  const std::string url = placeForecastUrl(weatherApiHost_, place);
  {
    std::lock_guard<std::mutex> lock(mu_);
    const auto it = readings_.find(url);
    if (it != readings_.end() && clock_() - it->second.at < kKeep) return it->second.value;
  }
  auto reading = fetchReading(fetch_, url);
  // A reply short of the three days is not kept: it cannot answer for every day.
  const auto complete = [](const WeatherReading& w) {
    return w.dailyCode.size() >= 3 && w.dailyMin.size() >= 3 && w.dailyMax.size() >= 3;
  };
  if (reading.ok() && complete(reading.value())) {
    std::lock_guard<std::mutex> lock(mu_);
    keep(readings_, url, reading.value());
  }
  return reading;
}

Result<std::optional<std::string>> PlaceWeather::report(const WeatherAsk& ask) {
  using Said = std::optional<std::string>;
  YARO_TRY_ASSIGN(const std::optional<Place> place, resolve(ask));
  if (!place) return success(Said{});
  YARO_TRY_ASSIGN(const WeatherReading reading, forecast(*place));
  YARO_TRY_ASSIGN(std::string sentence, forecastSentence(reading, place->name, ask.day));
  return success(Said{std::move(sentence)});
}

}  // namespace yaro
