#include "core/weather_words.h"

#include <cmath>

#include "core/day_words.h"

namespace yaro {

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
  const double r = std::round(t);  // -0.4 rounds to -0.0, which converts to a plain 0
  // Absurd readings are clamped rather than overflowing the conversion.
  constexpr double kLimit = 1e15;
  return static_cast<long long>(std::fmax(-kLimit, std::fmin(kLimit, r)));
}

namespace {

// The sky of a day to come, in the future: "هيبقى غايم", "هتمطر".
std::string futureSky(long long code) {
  if (code >= 61 && code <= 67) return "هتمطر";
  if (code >= 71 && code <= 77) return "هينزل تلج";
  if (code >= 80 && code <= 82) return "هتمطر بغزارة";
  return std::string("هيبقى ") + skyPhrase(code);
}

// One temperature: "درجة واحدة", "درجتين", else the number and "درجة".
std::string degrees(long long t) {
  if (t == 1) return "درجة واحدة";
  if (t == 2) return "درجتين";
  return std::to_string(t) + " درجة";
}

// `home`: the home forecast's sentence, whose wording is fixed ("الحرارة 1 درجة" included).
std::string todaySentence(const WeatherReading& w, const std::string& place, bool home) {
  const long long now = roundTemperature(w.current);
  std::string s = "دلوقتي في " + place + " الحرارة " +
                  (home ? std::to_string(now) + " درجة" : degrees(now)) + "، والجو " +
                  skyPhrase(w.code);
  if (!w.dailyMin.empty() && !w.dailyMax.empty()) {
    s += "، والنهاردة من " + std::to_string(roundTemperature(w.dailyMin.front())) + " لـ " +
         std::to_string(roundTemperature(w.dailyMax.front())) + " درجة";
  }
  return s + ".";
}

}  // namespace

std::string weatherSentence(const WeatherReading& w) { return todaySentence(w, "إسكندرية", true); }

std::string weatherSentence(const WeatherReading& w, const std::string& place) {
  return todaySentence(w, place, false);
}

Result<std::string> forecastSentence(const WeatherReading& w, const std::string& place,
                                     ForecastDay day) {
  if (day == ForecastDay::today) return success(weatherSentence(w, place));
  const std::size_t i = day == ForecastDay::tomorrow ? 1 : 2;
  if (w.dailyCode.size() <= i || w.dailyMin.size() <= i || w.dailyMax.size() <= i)
    return failure("weather: the forecast does not reach that day");
  return success(std::string(relativeDayName(day == ForecastDay::tomorrow ? 1 : 2)) + " في " +
                 place + " " + futureSky(w.dailyCode[i]) + "، من " +
                 std::to_string(roundTemperature(w.dailyMin[i])) + " لـ " +
                 std::to_string(roundTemperature(w.dailyMax[i])) + " درجة.");
}

}  // namespace yaro
