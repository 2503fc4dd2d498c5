#include "services/weather.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/json_depth.h"
#include "common/utf8.h"
#include "core/cascade.h"

namespace yaro {
namespace {

using ojson = nlohmann::ordered_json;

constexpr const char* kForecastQuery =
    "latitude=31.2001&longitude=29.9187"
    "&current=temperature_2m,relative_humidity_2m,weather_code,wind_speed_10m"
    "&daily=temperature_2m_max,temperature_2m_min&timezone=Africa%2FCairo&forecast_days=1";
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

const char* skyPhrase(long long code) {
  if (code == 0) return "صافي";
  if (code <= 2) return "صحو شوية";
  if (code == 3) return "غايم";
  if (code >= 45 && code <= 48) return "فيه شبورة";
  if (code >= 51 && code <= 57) return "فيه رذاذ خفيف";
  if (code >= 61 && code <= 67) return "بيمطر";
  if (code >= 71 && code <= 77) return "بينزل تلج";
  if (code >= 80 && code <= 82) return "بيمطر بغزارة";
  if (code >= 95) return "فيه عاصفة رعدية";
  return "معتدل";
}

long long roundTemperature(double t) {
  const double r = std::trunc(t + 0.5);
  // Absurd readings are clamped rather than overflowing the conversion.
  constexpr double kLimit = 1e15;
  return static_cast<long long>(std::fmax(-kLimit, std::fmin(kLimit, r)));
}

std::string weatherSentence(const WeatherReading& w) {
  std::string s = "دلوقتي في إسكندرية الحرارة " + std::to_string(roundTemperature(w.current)) +
                  " درجة، والجو " + skyPhrase(w.code);
  if (!w.dailyMin.empty() && !w.dailyMax.empty()) {
    s += "، والنهاردة من " + std::to_string(roundTemperature(w.dailyMin.front())) + " لـ " +
         std::to_string(roundTemperature(w.dailyMax.front())) + " درجة";
  }
  return s + ".";
}

std::string forecastUrl(const std::string& weatherApiHost) {
  return weatherApiHost + "/v1/forecast?" + kForecastQuery;
}

Result<std::string> weatherReport(const HttpFetch& fetch, const std::string& weatherApiHost) {
  platform::HttpRequest req;
  req.url = forecastUrl(weatherApiHost);
  req.maxBody = kForecastBodyLimit;
  const auto resp = fetch(req);
  if (!resp.ok()) return failure<std::string>(resp.error());
  if (resp.value().status < 200 || resp.value().status >= 300)
    return failure<std::string>("weather: status " + std::to_string(resp.value().status));
  const auto reading = decodeWeather(resp.value().body);
  if (!reading.ok()) return failure<std::string>(reading.error());
  return success(weatherSentence(reading.value()));
}

void registerWeather(CascadeOps& ops, HttpFetch fetch, std::string weatherApiHost) {
  ops.weatherReport = [fetch = std::move(fetch), host = std::move(weatherApiHost)] {
    return weatherReport(fetch, host);
  };
}

}  // namespace yaro
