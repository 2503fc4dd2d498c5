#include "core/weather_ask.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/cascade.h"
#include "core/phrases.h"
#include "support/stand_in_ports.h"

namespace yaro {
namespace {

const char* dayName(ForecastDay d) {
  switch (d) {
    case ForecastDay::today:
      return "today";
    case ForecastDay::tomorrow:
      return "tomorrow";
    case ForecastDay::afterTomorrow:
      return "after";
  }
  return "?";
}

TEST(WeatherAsk, PlaceAndDayFromTheUtterance) {
  struct Case {
    const char* text;
    const char* place;  // normalised
    const char* said;
    ForecastDay day;
  } cases[] = {
      {"الجو في اسوان بكره", "اسوان", "اسوان", ForecastDay::tomorrow},
      {"الجو عامل ايه في القاهره", "القاهره", "القاهره", ForecastDay::today},
      {"weather in Luxor tomorrow", "luxor", "Luxor", ForecastDay::tomorrow},
      {"الجو في أسوان بعد بكرة", "اسوان", "أسوان", ForecastDay::afterTomorrow},
      {"الطقس ف الغردقة النهاردة؟", "الغردقه", "الغردقة", ForecastDay::today},
      {"What's the weather in New  York the day after tomorrow?", "new york", "New York",
       ForecastDay::afterTomorrow},
      {"weather tomorrow in Port Said", "port said", "Port Said", ForecastDay::tomorrow},
      {"بكرا الجو في شرم الشيخ عامل ايه", "شرم الشيخ", "شرم الشيخ", ForecastDay::tomorrow},
      {"الجو في مرسى مطروح دلوقتي يا يارو", "مرسي مطروح", "مرسى مطروح", ForecastDay::today},
      {"يا يارو الجو في الساحل الشمالي بعد بكره عامل ايه", "الساحل الشمالي", "الساحل الشمالي",
       ForecastDay::afterTomorrow},
      {"weather in Paris for tomorrow", "paris", "Paris", ForecastDay::tomorrow},
      // Every day word the reminders know ends a place too.
      {"weather in Cairo tonight", "cairo", "Cairo", ForecastDay::today},
      {"الطقس في المنيا غدا", "المنيا", "المنيا", ForecastDay::tomorrow},
      // The first «في» after the trigger starts the place; one before it does not.
      {"في رأيك الجو في دهب حلو", "دهب حلو", "دهب حلو", ForecastDay::today},
      // A trigger with clitics leads to the words after it; one inside another word is none.
      {"وبالجو في اسوان", "اسوان", "اسوان", ForecastDay::today},
      {"فين الجوال في البيت", "", "", ForecastDay::today},
      {"درجه الحراره كام في المنصوره", "المنصوره", "المنصوره", ForecastDay::today},
      {"هتمطر بكره في الاسكندريه", "الاسكندريه", "الاسكندريه", ForecastDay::tomorrow},
      // Days without a place.
      {"الجو بكره", "", "", ForecastDay::tomorrow},
      {"الطقس بعد بكرا", "", "", ForecastDay::afterTomorrow},
      {"weather the day after tomorrow", "", "", ForecastDay::afterTomorrow},
      // Near misses: no place, today.
      {"الجو عامل ايه النهارده؟", "", "", ForecastDay::today},
      {"الجو", "", "", ForecastDay::today},
      {"الجو في", "", "", ForecastDay::today},
      {"الجو ف النهارده", "", "", ForecastDay::today},
      {"الجو فيه مطر؟", "", "", ForecastDay::today},
      {"الجو فين", "", "", ForecastDay::today},
      {"في الجو حاجه", "", "", ForecastDay::today},
      {"weather inside", "", "", ForecastDay::today},
      {"the weather in", "", "", ForecastDay::today},
      {"weather in today", "", "", ForecastDay::today},
      {"الجو في عامل ايه", "", "", ForecastDay::today},
      {"بكرتين الجو", "", "", ForecastDay::today},
  };
  for (const auto& c : cases) {
    const WeatherAsk a = readWeatherAsk(c.text, phrases::kWeather);
    EXPECT_EQ(a.place, c.place) << c.text;
    EXPECT_EQ(a.placeSaid, c.said) << c.text;
    EXPECT_STREQ(dayName(a.day), dayName(c.day)) << c.text;
  }
}

// The weather rule through the cascade: what reaches each operation and what is said.
TEST(WeatherAsk, TheRuleAsksTheRightOperation) {
  std::vector<std::string> calls;
  PlayerQueue standInQueue;
  CascadePorts ports = standInPorts(standInQueue);
  ports.places.weatherReport = [&] {
    calls.push_back("home");
    return success(std::string("home now"));
  };
  ports.places.placeWeather = [&](const WeatherAsk& a) -> Result<std::optional<std::string>> {
    calls.push_back(a.place + "|" + dayName(a.day));
    if (a.place == "atlantis") return success(std::optional<std::string>());
    if (a.place == "down") return failure("down");
    return success(std::optional<std::string>("at " + a.place));
  };
  ports.chat.llmReply = [](const std::string&) { return success(std::string("llm")); };
  struct Case {
    const char* text;
    const char* say;
    const char* call;
  } cases[] = {
      {"الجو عامل ايه النهارده؟", "home now", "home"},
      {"الجو فيه شبوره؟", "home now", "home"},
      {"الجو في اسوان بكره", "at اسوان", "اسوان|tomorrow"},
      {"الجو بعد بكره", "at ", "|after"},
      {"weather in Atlantis", "مش عارف مكان اسمه Atlantis يا دابيل.", "atlantis|today"},
      {"الطقس في down", phrases::kSayWeatherFailed, "down|today"},
  };
  for (const auto& c : cases) {
    calls.clear();
    EXPECT_EQ(ask(ports, c.text).say, c.say) << c.text;
    EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.text;
  }
}

}  // namespace
}  // namespace yaro
