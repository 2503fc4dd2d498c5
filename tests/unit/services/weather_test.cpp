#include "services/weather.h"

#include <gtest/gtest.h>

#include "platform/http_client.h"
#include "support/loopback_server.h"

namespace yaro {
namespace {

TEST(Weather, SkyPhraseByCode) {
  struct Case {
    long long code;
    const char* phrase;
  } cases[] = {
      {0, "صافي"},
      {1, "صحو شوية"},
      {2, "صحو شوية"},
      {-5, "صحو شوية"},
      {3, "غايم"},
      {4, "معتدل"},
      {44, "معتدل"},
      {45, "فيه شبورة"},
      {48, "فيه شبورة"},
      {49, "معتدل"},
      {50, "معتدل"},
      {51, "فيه رذاذ خفيف"},
      {57, "فيه رذاذ خفيف"},
      {58, "معتدل"},
      {60, "معتدل"},
      {61, "بيمطر"},
      {67, "بيمطر"},
      {68, "معتدل"},
      {70, "معتدل"},
      {71, "بينزل تلج"},
      {77, "بينزل تلج"},
      {78, "معتدل"},
      {79, "معتدل"},
      {80, "بيمطر بغزارة"},
      {82, "بيمطر بغزارة"},
      {83, "معتدل"},
      {85, "معتدل"},
      {86, "معتدل"},
      {94, "معتدل"},
      {95, "فيه عاصفة رعدية"},
      {99, "فيه عاصفة رعدية"},
      {1000, "فيه عاصفة رعدية"},
  };
  for (const auto& c : cases) EXPECT_STREQ(skyPhrase(c.code), c.phrase) << c.code;
}

TEST(Weather, RoundingAddsAHalfAndDropsTheFraction) {
  struct Case {
    double t;
    long long r;
  } cases[] = {{21.5, 22}, {21.49, 21}, {-2.7, -2}, {-0.4, 0},  {-0.6, 0},  {-1.6, -1},
               {-0.5, 0},  {-1.5, -1},  {0, 0},     {24.6, 25}, {27.5, 28}, {19.2, 19}};
  for (const auto& c : cases) EXPECT_EQ(roundTemperature(c.t), c.r) << c.t;
  // No "-0" in a sentence.
  WeatherReading w;
  w.current = -0.6;
  EXPECT_EQ(weatherSentence(w), "دلوقتي في إسكندرية الحرارة 0 درجة، والجو صافي.");
}

TEST(Weather, Sentences) {
  WeatherReading w{24.6, 1, {27.5}, {19.2}};
  EXPECT_EQ(weatherSentence(w),
            "دلوقتي في إسكندرية الحرارة 25 درجة، والجو صحو شوية، والنهاردة من 19 لـ 28 درجة.");
  w.dailyMax = {30.2, 99};
  w.dailyMin = {-3.5, 99};
  EXPECT_EQ(weatherSentence(w),
            "دلوقتي في إسكندرية الحرارة 25 درجة، والجو صحو شوية، والنهاردة من -3 لـ 30 درجة.");
  w.dailyMin.clear();  // one empty list drops the daily part
  EXPECT_EQ(weatherSentence(w), "دلوقتي في إسكندرية الحرارة 25 درجة، والجو صحو شوية.");
}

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

}  // namespace
}  // namespace yaro
