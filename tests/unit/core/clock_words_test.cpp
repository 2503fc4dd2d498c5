#include "core/clock_words.h"

#include <gtest/gtest.h>

namespace yaro {
namespace {

struct Case {
  int hour, minute;
  const char* said;
};

// The part of the day changes at 3, 5, 12, 15, 17 and 20; each boundary hour is here with its
// neighbour, and the minute forms agree with their number.
TEST(ClockWords, EveryPartOfTheDayFromItsFirstHourToItsLast) {
  const Case cases[] = {
      {0, 0, "12 بالليل"},
      {2, 0, "2 بالليل"},
      {2, 59, "2 و59 دقيقة بالليل"},
      {3, 0, "3 الفجر"},
      {4, 37, "4 و37 دقيقة الفجر"},
      {5, 0, "5 الصبح"},
      {5, 19, "5 و19 دقيقة الصبح"},
      {7, 0, "7 الصبح"},
      {11, 0, "11 الصبح"},
      {11, 59, "11 و59 دقيقة الصبح"},
      {12, 0, "12 الضهر"},
      {14, 0, "2 الضهر"},
      {14, 42, "2 و42 دقيقة الضهر"},
      {15, 0, "3 العصر"},
      {16, 0, "4 العصر"},
      {16, 55, "4 و55 دقيقة العصر"},
      {17, 0, "5 المسا"},
      {17, 3, "5 و3 دقايق المسا"},
      {19, 0, "7 المسا"},
      {19, 30, "7 ونص المسا"},
      {20, 0, "8 بالليل"},
      {21, 0, "9 بالليل"},
      {23, 0, "11 بالليل"},
      {23, 59, "11 و59 دقيقة بالليل"},
      // The minutes: one and two are their own words, 3-10 take the plural, 11 and up the
      // singular; a quarter and a half are words.
      {8, 1, "8 ودقيقة الصبح"},
      {8, 2, "8 ودقيقتين الصبح"},
      {8, 10, "8 و10 دقايق الصبح"},
      {8, 11, "8 و11 دقيقة الصبح"},
      {8, 15, "8 وربع الصبح"},
      {8, 30, "8 ونص الصبح"},
      // «إلا ربع» names the next hour and that hour's part of the day.
      {11, 45, "12 إلا ربع الضهر"},
      {2, 45, "3 إلا ربع الفجر"},
      {4, 45, "5 إلا ربع الصبح"},
      {14, 45, "3 إلا ربع العصر"},
      {16, 45, "5 إلا ربع المسا"},
      {19, 45, "8 إلا ربع بالليل"},
      {23, 45, "12 إلا ربع بالليل"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(clockWithPart({c.hour, c.minute}), c.said) << c.hour << ":" << c.minute;
}

TEST(ClockWords, PlainAndShortFormsHaveNoPartOfTheDay) {
  const Case plain[] = {
      {0, 0, "12"}, {12, 0, "12"}, {13, 40, "1 و40 دقيقة"}, {23, 45, "12 إلا ربع"}};
  for (const Case& c : plain) EXPECT_EQ(clockPlain({c.hour, c.minute}), c.said) << c.hour;
  const Case list[] = {{5, 0, "5"}, {5, 12, "5 و12"}, {12, 5, "12 و5"}, {23, 52, "11 و52"}};
  for (const Case& c : list) EXPECT_EQ(clockShort({c.hour, c.minute}), c.said) << c.hour;
}

}  // namespace
}  // namespace yaro
