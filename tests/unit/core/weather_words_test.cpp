#include "core/weather_words.h"

#include <gtest/gtest.h>

namespace yaro {
namespace {

TEST(WeatherWords, SkyPhraseByCode) {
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

TEST(WeatherWords, RoundingToTheNearestHalvesAwayFromZero) {
  struct Case {
    double t;
    long long r;
  } cases[] = {{21.5, 22},
               {21.49, 21},
               {-2.7, -3},
               {-0.4, 0},
               {-0.6, -1},
               {-1.6, -2},
               {-0.5, -1},
               {-1.5, -2},
               {0, 0},
               {24.6, 25},
               {27.5, 28},
               {19.2, 19},
               {-2.5, -3},
               {2.5, 3},
               {-0.0, 0},
               {-0.49, 0},
               {1e300, 1000000000000000}};
  for (const auto& c : cases) EXPECT_EQ(roundTemperature(c.t), c.r) << c.t;
  // No "-0" in a sentence.
  WeatherReading w;
  w.current = -0.4;
  w.dailyMin = {-0.3};
  w.dailyMax = {-0.2};
  EXPECT_EQ(weatherSentence(w),
            "دلوقتي في إسكندرية الحرارة 0 درجة، والجو صافي، والنهاردة من 0 لـ 0 درجة.");
}

TEST(WeatherWords, Sentences) {
  WeatherReading w{24.6, 1, {27.5}, {19.2}};
  EXPECT_EQ(weatherSentence(w),
            "دلوقتي في إسكندرية الحرارة 25 درجة، والجو صحو شوية، والنهاردة من 19 لـ 28 درجة.");
  w.dailyMax = {30.2, 99};
  w.dailyMin = {-3.5, 99};
  EXPECT_EQ(weatherSentence(w),
            "دلوقتي في إسكندرية الحرارة 25 درجة، والجو صحو شوية، والنهاردة من -4 لـ 30 درجة.");
  w.dailyMin.clear();  // one empty list drops the daily part
  EXPECT_EQ(weatherSentence(w), "دلوقتي في إسكندرية الحرارة 25 درجة، والجو صحو شوية.");
}

}  // namespace
}  // namespace yaro
