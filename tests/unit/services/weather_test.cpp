#include "services/weather.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/http_client.h"
#include "support/loopback_server.h"

namespace yaro {
namespace {

TEST(Weather, Decoding) {
  struct Case {
    const char* name;
    std::string body;
    bool ok;
    WeatherReading want;
  } cases[] = {
      {"the service's shape",
       R"({"latitude":31.2,"current":{"time":"2026-07-01T12:00","temperature_2m":24.6,)"
       R"("relative_humidity_2m":60,"weather_code":1,"wind_speed_10m":12.3},)"
       R"("daily":{"time":["2026-07-01"],"temperature_2m_max":[27.5],"temperature_2m_min":[19.2]}})",
       true,
       {24.6, 1, {27.5}, {19.2}}},
      {"three days with their codes",
       R"({"current":{"temperature_2m":31.4,"weather_code":0},"daily":{"weather_code":[0,3,null],)"
       R"("temperature_2m_max":[38.6,36.5,-0.5],"temperature_2m_min":[24.5,22.4,-2.7]}})",
       true,
       {31.4, 0, {38.6, 36.5, -0.5}, {24.5, 22.4, -2.7}, {0, 3, 0}}},
      {"a daily code with a fraction",
       R"({"current":{"temperature_2m":1},"daily":{"weather_code":[1.5]}})",
       false,
       {}},
      {"daily codes not a list",
       R"({"current":{"temperature_2m":1},"daily":{"weather_code":3}})",
       false,
       {}},
      {"names in any case",
       R"({"CURRENT":{"Temperature_2M":3,"WEATHER_CODE":61},"Daily":{"TEMPERATURE_2M_MAX":[5],"temperature_2m_MIN":[1]}})",
       true,
       {3, 61, {5}, {1}}},
      {"null members besides the temperature",
       R"({"current":{"temperature_2m":7,"weather_code":null},"daily":null})",
       true,
       {7, 0, {}, {}}},
      {"null list element",
       R"({"current":{"temperature_2m":0},)"
       R"("daily":{"temperature_2m_max":[null,2],"temperature_2m_min":[1]}})",
       true,
       {0, 0, {0, 2}, {1}}},
      {"text after the value is not read",
       R"({"current":{"temperature_2m":1,"weather_code":3}} trailing <html> )" +
           std::string(600, '['),
       true,
       {1, 3, {}, {}}},
      {"negative code",
       R"({"current":{"temperature_2m":1,"weather_code":-1}})",
       true,
       {1, -1, {}, {}}},
      {"a later current wins",
       R"({"current":{"temperature_2m":null},"Current":{"temperature_2m":5}})",
       true,
       {5, 0, {}, {}}},
      // Nothing measured is a failure, not a sentence of zeros.
      {"top-level null", "null", false, {}},
      {"empty object", R"({})", false, {}},
      {"no current",
       R"({"daily":{"temperature_2m_max":[27.5],"temperature_2m_min":[19.2]}})",
       false,
       {}},
      {"current null", R"({"current":null})", false, {}},
      {"current empty", R"({"current":{}})", false, {}},
      {"current without a temperature", R"({"current":{"weather_code":3}})", false, {}},
      {"temperature null", R"({"current":{"temperature_2m":null,"weather_code":1}})", false, {}},
      {"a later null temperature",
       R"({"current":{"temperature_2m":5},"current":{"temperature_2m":null}})",
       false,
       {}},
      {"an error object", R"({"error":true,"reason":"boom"})", false, {}},
      {"nesting at the bound",
       R"({"current":{"temperature_2m":2},"x":)" + std::string(511, '[') + std::string(511, ']') +
           "}",
       true,
       {2, 0, {}, {}}},
      {"nesting past the bound",
       R"({"current":{"temperature_2m":2},"x":)" + std::string(512, '[') + std::string(512, ']') +
           "}",
       false,
       {}},
      {"deep nesting near the body limit",
       R"({"current":{"temperature_2m":2},"x":)" + std::string(500000, '[') +
           std::string(500000, ']') + "}",
       false,
       {}},
      {"empty body", "", false, {}},
      {"white space only", "  \n", false, {}},
      {"invalid JSON", R"({"current":)", false, {}},
      {"html", "<html>error</html>", false, {}},
      {"array at the top", "[1,2]", false, {}},
      {"temperature as text", R"({"current":{"temperature_2m":"24.6"}})", false, {}},
      {"code as text", R"({"current":{"weather_code":"3"}})", false, {}},
      {"code with a fraction", R"({"current":{"weather_code":3.0}})", false, {}},
      {"code in exponent form", R"({"current":{"weather_code":3e0}})", false, {}},
      {"code beyond 64 bits", R"({"current":{"weather_code":99999999999999999999}})", false, {}},
      {"current not an object", R"({"current":5})", false, {}},
      {"list not a list", R"({"daily":{"temperature_2m_max":27.5}})", false, {}},
      {"text in a list", R"({"daily":{"temperature_2m_min":["19"]}})", false, {}},
  };
  for (const auto& c : cases) {
    const auto got = decodeWeather(c.body);
    EXPECT_EQ(got.ok(), c.ok) << c.name;
    if (!got.ok() || !c.ok) continue;
    EXPECT_EQ(got.value().current, c.want.current) << c.name;
    EXPECT_EQ(got.value().code, c.want.code) << c.name;
    EXPECT_EQ(got.value().dailyMax, c.want.dailyMax) << c.name;
    EXPECT_EQ(got.value().dailyMin, c.want.dailyMin) << c.name;
    EXPECT_EQ(got.value().dailyCode, c.want.dailyCode) << c.name;
  }
}

TEST(Weather, ReportOverTheRealClient) {
  std::string body;
  int status = 200;
  testing::LoopbackServer server(
      [&](const testing::SeenRequest&) { return testing::httpResponse(status, body); });
  body = R"({"current":{"temperature_2m":24.6,"weather_code":1},)"
         R"("daily":{"temperature_2m_max":[27.5],"temperature_2m_min":[19.2]}})";
  auto r = weatherReport(platform::httpFetch, server.origin());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(),
            "دلوقتي في إسكندرية الحرارة 25 درجة، والجو صحو شوية، والنهاردة من 19 لـ 28 درجة.");
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target,
            "/v1/forecast?latitude=31.2001&longitude=29.9187"
            "&current=temperature_2m,relative_humidity_2m,weather_code,wind_speed_10m"
            "&daily=temperature_2m_max,temperature_2m_min&timezone=Africa%2FCairo&forecast_days=1");

  // An error status fails even with a complete forecast as its body; so do bodies that
  // measure nothing, whatever the status.
  const std::string good = body;
  struct Case {
    int status;
    std::string body;
  } failures[] = {
      {500, good},
      {404, good},
      {503, R"({"error":true,"reason":"boom"})"},
      {500, "Internal Server Error"},
      {200, "null"},
      {200, "{}"},
      {200, R"({"daily":{"temperature_2m_max":[27.5],"temperature_2m_min":[19.2]}})"},
  };
  for (const auto& c : failures) {
    status = c.status;
    body = c.body;
    EXPECT_FALSE(weatherReport(platform::httpFetch, server.origin()).ok())
        << c.status << " " << c.body;
  }
}

constexpr const char* kThreeDays =
    R"({"current":{"temperature_2m":31.4,"weather_code":0},"daily":{"time":["a","b","c"],)"
    R"("weather_code":[0,3,61],"temperature_2m_max":[38.6,36.5,-0.5],)"
    R"("temperature_2m_min":[24.5,22.4,-2.7]}})";

TEST(Weather, ForecastSentences) {
  const auto w = decodeWeather(kThreeDays);
  ASSERT_TRUE(w.ok());
  struct Case {
    ForecastDay day;
    const char* sentence;
  } cases[] = {
      {ForecastDay::today,
       "دلوقتي في أسوان الحرارة 31 درجة، والجو صافي، والنهاردة من 25 لـ 39 درجة."},
      {ForecastDay::tomorrow, "بكرة في أسوان هيبقى غايم، من 22 لـ 37 درجة."},
      {ForecastDay::afterTomorrow, "بعد بكرة في أسوان هتمطر، من -3 لـ -1 درجة."},
  };
  for (const auto& c : cases) {
    const auto got = forecastSentence(w.value(), "أسوان", c.day);
    ASSERT_TRUE(got.ok()) << c.sentence;
    EXPECT_EQ(got.value(), c.sentence);
  }
  // One degree and two are counted as said; the home sentence keeps its fixed wording.
  WeatherReading cold = w.value();
  for (const auto& [t, words] :
       {std::pair{1.2, "الحرارة درجة واحدة،"}, std::pair{2.0, "الحرارة درجتين،"},
        std::pair{3.0, "الحرارة 3 درجة،"}}) {
    cold.current = t;
    EXPECT_NE(weatherSentence(cold, "سانت كاترين").find(words), std::string::npos) << words;
  }
  cold.current = 1;
  EXPECT_NE(weatherSentence(cold).find("الحرارة 1 درجة،"), std::string::npos);
  // Every sky of a day to come is in the future.
  for (const long long code : {0, 2, 3, 45, 51, 61, 71, 80, 95, 100}) {
    WeatherReading days = w.value();
    days.dailyCode[1] = code;
    const auto got = forecastSentence(days, "أسوان", ForecastDay::tomorrow);
    ASSERT_TRUE(got.ok());
    const std::string& s = got.value();
    EXPECT_TRUE(s.find("هيبقى ") != std::string::npos || s.find("هتمطر") != std::string::npos ||
                s.find("هينزل") != std::string::npos)
        << s;
    EXPECT_EQ(s.find(" بي"), std::string::npos) << s;  // no present tense
  }
  // Lists that stop short of the day asked for: no sentence of made-up figures.
  WeatherReading shortLists = w.value();
  shortLists.dailyCode.resize(2);
  EXPECT_TRUE(forecastSentence(shortLists, "x", ForecastDay::tomorrow).ok());
  EXPECT_FALSE(forecastSentence(shortLists, "x", ForecastDay::afterTomorrow).ok());
  shortLists.dailyMin.resize(1);
  EXPECT_FALSE(forecastSentence(shortLists, "x", ForecastDay::tomorrow).ok());
}

// The forecast and geocoding services as loopback stand-ins; time moves by hand.
struct PlaceServices {
  int forecastStatus = 200;
  std::string forecastBody = kThreeDays;
  int geoStatus = 200;
  std::string geoBody;
  std::chrono::steady_clock::time_point now{};
  testing::LoopbackServer forecast{[this](const testing::SeenRequest&) {
    return testing::httpResponse(forecastStatus, forecastBody);
  }};
  testing::LoopbackServer geocoding{
      [this](const testing::SeenRequest&) { return testing::httpResponse(geoStatus, geoBody); }};
  PlaceWeather weather{platform::httpFetch, forecast.origin(), geocoding.origin(),
                       [this] { return now; }};
  std::size_t forecastsSeen = 0, lookUpsSeen = 0;

  // What each service was asked since the last call.
  std::vector<std::string> asked() {
    std::vector<std::string> out;
    const auto f = forecast.seen();
    const auto g = geocoding.seen();
    for (std::size_t i = lookUpsSeen; i < g.size(); ++i) out.push_back(g[i].target);
    for (std::size_t i = forecastsSeen; i < f.size(); ++i) out.push_back(f[i].target);
    forecastsSeen = f.size();
    lookUpsSeen = g.size();
    return out;
  }
};

const std::string kAswanForecast =
    "/v1/forecast?latitude=24.0889&longitude=32.8998&current=temperature_2m,weather_code"
    "&daily=weather_code,temperature_2m_max,temperature_2m_min&timezone=Africa%2FCairo"
    "&forecast_days=3";

TEST(Weather, TimeZoneNames) {
  for (const char* zone : {"Africa/Cairo", "America/Argentina/Buenos_Aires", "Etc/GMT+2",
                           "Etc/GMT-14", "UTC", "auto", "America/Port-au-Prince"})
    EXPECT_TRUE(isTimeZoneName(zone)) << zone;
  for (const std::string& zone :
       {std::string(), std::string("Europe/"), std::string("/etc/passwd"), std::string("../x"),
        std::string("Europe/../x"), std::string("UTC&past_days=92"), std::string("Africa/Cairo "),
        std::string("Africa//Cairo"), std::string("القاهرة"), std::string(65, 'A')})
    EXPECT_FALSE(isTimeZoneName(zone)) << zone;
  EXPECT_TRUE(isTimeZoneName(std::string(64, 'A')));
  // A zone that is not a name never reaches the address; the service works the zone out.
  Place odd{"x", 1, 2, "Europe/Paris&past_days=92"};
  EXPECT_EQ(placeForecastUrl("http://w.test", odd),
            "http://w.test/v1/forecast?latitude=1.0000&longitude=2.0000"
            "&current=temperature_2m,weather_code"
            "&daily=weather_code,temperature_2m_max,temperature_2m_min"
            "&timezone=auto&forecast_days=3");
}

TEST(PlaceWeather, TablePlacesGeocodedPlacesAndUnknownOnes) {
  PlaceServices s;
  auto r = s.weather.report({"اسوان", "أسوان", ForecastDay::tomorrow});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), "بكرة في أسوان هيبقى غايم، من 22 لـ 37 درجة.");
  EXPECT_EQ(s.asked(), std::vector<std::string>{kAswanForecast});

  // No place on another day: Alexandria, with the three-day request.
  r = s.weather.report({"", "", ForecastDay::afterTomorrow});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), "بعد بكرة في إسكندرية هتمطر، من -3 لـ -1 درجة.");
  EXPECT_EQ(s.asked(),
            std::vector<std::string>{"/v1/forecast?latitude=31.2001&longitude=29.9187"
                                     "&current=temperature_2m,weather_code"
                                     "&daily=weather_code,temperature_2m_max,temperature_2m_min"
                                     "&timezone=Africa%2FCairo&forecast_days=3"});

  // Outside the table: the geocoding service names the place and its time zone.
  s.geoBody = R"({"results":[{"name":"باريس","latitude":48.85341,"longitude":2.3488,)"
              R"("timezone":"Europe/Paris"}]})";
  r = s.weather.report({"paris", "Paris", ForecastDay::today});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), "دلوقتي في باريس الحرارة 31 درجة، والجو صافي، والنهاردة من 25 لـ 39 درجة.");
  EXPECT_EQ(s.asked(),
            (std::vector<std::string>{"/v1/search?name=Paris&count=1&language=ar&format=json",
                                      "/v1/forecast?latitude=48.8534&longitude=2.3488"
                                      "&current=temperature_2m,weather_code"
                                      "&daily=weather_code,temperature_2m_max,temperature_2m_min"
                                      "&timezone=Europe%2FParis&forecast_days=3"}));

  // Not found: nothing to say but that, and no forecast asked.
  s.geoBody = R"({"generationtime_ms":0.2})";
  r = s.weather.report({"atlantis", "Atlantis", ForecastDay::today});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_FALSE(r.value());
  EXPECT_EQ(s.asked().size(), 1u);
  // A name past a hundred characters is not looked up at all.
  const std::string longest(PlaceWeather::kMaxPlaceName, 'a');
  for (const std::string& name : {longest, longest + "b"}) {
    s.geoBody = R"({"results":[{"name":"x","latitude":1,"longitude":9}]})";
    r = s.weather.report({name, name, ForecastDay::today});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().has_value(), name == longest);
  }
  EXPECT_EQ(s.asked().size(), 2u);

  // Failures of either service, or a reply that stops short of the day, are errors.
  struct Case {
    const char* name;
    int geoStatus;
    std::string geoBody;
    int forecastStatus;
    std::string forecastBody;
    ForecastDay day;
  } failures[] = {
      {"geocoding error status", 500, "", 200, kThreeDays, ForecastDay::today},
      {"geocoding error object", 200, R"({"error":true,"reason":"x"})", 200, kThreeDays,
       ForecastDay::today},
      {"forecast error status", 200, R"({"results":[{"latitude":1,"longitude":2}]})", 503,
       kThreeDays, ForecastDay::today},
      {"forecast without a current reading", 200, R"({"results":[{"latitude":1,"longitude":3}]})",
       200, R"({"daily":{}})", ForecastDay::tomorrow},
      {"one day only", 200, R"({"results":[{"latitude":1,"longitude":4}]})", 200,
       R"({"current":{"temperature_2m":1},"daily":{"weather_code":[1],)"
       R"("temperature_2m_max":[2],"temperature_2m_min":[0]}})",
       ForecastDay::tomorrow},
  };
  for (const auto& c : failures) {
    s.geoStatus = c.geoStatus;
    s.geoBody = c.geoBody;
    s.forecastStatus = c.forecastStatus;
    s.forecastBody = c.forecastBody;
    EXPECT_FALSE(s.weather.report({c.name, c.name, c.day}).ok()) << c.name;
  }
}

TEST(PlaceWeather, EachPlaceIsKeptForTenMinutes) {
  PlaceServices s;
  s.geoBody = R"({"results":[{"name":"باريس","latitude":48.85341,"longitude":2.3488,)"
              R"("timezone":"Europe/Paris"}]})";
  const WeatherAsk aswan{"اسوان", "أسوان", ForecastDay::tomorrow};
  const WeatherAsk paris{"paris", "Paris", ForecastDay::today};
  ASSERT_TRUE(s.weather.report(aswan).ok());
  ASSERT_TRUE(s.weather.report(paris).ok());
  EXPECT_EQ(s.asked().size(), 3u);

  // Another day or another spelling of the same place, within the ten minutes: no request.
  s.now += std::chrono::seconds(599);
  auto r = s.weather.report({"aswan", "Aswan", ForecastDay::afterTomorrow});
  ASSERT_TRUE(r.ok() && r.value());
  EXPECT_EQ(*r.value(), "بعد بكرة في أسوان هتمطر، من -3 لـ -1 درجة.");
  ASSERT_TRUE(s.weather.report(paris).ok());
  EXPECT_EQ(s.asked(), std::vector<std::string>{});

  // A new place is asked at once; a kept place is asked again once its ten minutes are over.
  ASSERT_TRUE(s.weather.report({"الاقصر", "الأقصر", ForecastDay::today}).ok());
  EXPECT_EQ(s.asked().size(), 1u);
  s.now += std::chrono::seconds(1);
  ASSERT_TRUE(s.weather.report(aswan).ok());
  ASSERT_TRUE(s.weather.report(paris).ok());
  EXPECT_EQ(s.asked(), (std::vector<std::string>{
                           "/v1/search?name=Paris&count=1&language=ar&format=json", kAswanForecast,
                           "/v1/forecast?latitude=48.8534&longitude=2.3488"
                           "&current=temperature_2m,weather_code"
                           "&daily=weather_code,temperature_2m_max,temperature_2m_min"
                           "&timezone=Europe%2FParis&forecast_days=3"}));

  // Failures and unknown places are not kept.
  s.now += std::chrono::minutes(20);
  s.forecastStatus = 500;
  EXPECT_FALSE(s.weather.report(aswan).ok());
  s.forecastStatus = 200;
  EXPECT_TRUE(s.weather.report(aswan).ok());
  const WeatherAsk hurghada{"الغردقه", "الغردقة", ForecastDay::tomorrow};
  s.forecastBody = R"({"current":{"temperature_2m":1},"daily":{"weather_code":[1],)"
                   R"("temperature_2m_max":[2],"temperature_2m_min":[0]}})";
  EXPECT_FALSE(s.weather.report(hurghada).ok());
  s.forecastBody = kThreeDays;
  EXPECT_TRUE(s.weather.report(hurghada).ok());
  s.geoBody = "{}";
  for (int i = 0; i < 2; ++i) {
    r = s.weather.report({"atlantis", "Atlantis", ForecastDay::today});
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.value());
  }
  EXPECT_EQ(s.asked().size(), 6u);
}

}  // namespace
}  // namespace yaro
