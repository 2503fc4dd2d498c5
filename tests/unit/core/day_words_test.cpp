#include "core/day_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/normalize.h"
#include "core/text_words.h"

namespace yaro {
namespace {

TEST(DayWords, WeekdaysHeardAloneAndAfterEvery) {
  struct Case {
    const char* said;  // as written; normalised before the look-up
    int alone;         // -1: not a day said alone
    int afterEvery;    // -1: not a day at all
  } cases[] = {
      {"الأحد", 0, 0},    {"الحد", 0, 0},     {"حد", -1, 0},        {"sunday", 0, 0},
      {"sundays", -1, 0}, {"الإثنين", 1, 1},  {"اتنين", -1, 1},     {"الثلاثاء", 2, 2},
      {"تلات", -1, 2},    {"الأربعاء", 3, 3}, {"أربع", -1, 3},      {"الخميس", 4, 4},
      {"الجمعة", 5, 5},   {"جمعه", -1, 5},    {"Friday", 5, 5},     {"fridays", -1, 5},
      {"السبت", 6, 6},    {"saturday", 6, 6}, {"الاجتماع", -1, -1}, {"ال", -1, -1},
      {"day", -1, -1},
  };
  for (const auto& c : cases) {
    const std::string n = normalize(c.said);
    EXPECT_EQ(weekdayHeard(n, WeekdayForms::alone).value_or(-1), c.alone) << c.said;
    EXPECT_EQ(weekdayHeard(n, WeekdayForms::afterEvery).value_or(-1), c.afterEvery) << c.said;
  }
}

// What is said is heard again: every spoken name reads back as its own day.
TEST(DayWords, SpokenNamesReadBackAsTheirDay) {
  for (int d = 0; d < 7; ++d) {
    EXPECT_EQ(weekdayHeard(normalize(weekdayName(d)), WeekdayForms::alone), d) << d;
    EXPECT_EQ(weekdayHeard(normalize(weekdayBareName(d)), WeekdayForms::afterEvery), d) << d;
  }
  EXPECT_STREQ(weekdayName(-1), "السبت");
  EXPECT_STREQ(weekdayBareName(12), "جمعة");
  for (int ahead = 0; ahead <= 2; ++ahead) {
    const std::vector<std::string> said = wordsAtSpaces(normalize(relativeDayName(ahead)));
    bool found = false;
    for (const RelativeDay& d : relativeDays())
      found = found || (d.words == said && d.daysAhead == ahead);
    EXPECT_TRUE(found) << relativeDayName(ahead);
  }
}

// Longest first: no day's words are found inside a longer day said before it in the table.
TEST(DayWords, RelativeDaysLongestFirst) {
  const auto& days = relativeDays();
  for (std::size_t i = 0; i < days.size(); ++i)
    for (std::size_t j = i + 1; j < days.size(); ++j) {
      const auto& later = days[j].words;
      const auto& earlier = days[i].words;
      const bool inside =
          std::search(later.begin(), later.end(), earlier.begin(), earlier.end()) != later.end();
      EXPECT_FALSE(inside && later.size() > earlier.size()) << i << " before " << j;
    }
  EXPECT_TRUE(isRelativeDayWord("بكره"));
  EXPECT_TRUE(isRelativeDayWord("بعد"));
  EXPECT_FALSE(isRelativeDayWord("بكرة"));  // the look-up takes normalised words
  EXPECT_FALSE(isRelativeDayWord("امبارح"));
}

TEST(TextWords, CutAtAnyWhiteSpaceOnly) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"فكرني بكره", {"فكرني", "بكره"}},
      {"  7:30\tالصبح \n", {"7:30", "الصبح"}},
      {"تايمر\u00A01.5\u2003ساعة", {"تايمر", "1.5", "ساعة"}},  // no-break and em spaces
      {"الاجتماع، بكره؟", {"الاجتماع،", "بكره؟"}},             // punctuation stays on its word
      {"a\u200Bb", {"a\u200Bb"}},                              // a zero-width space is no space
  };
  for (const auto& c : cases) EXPECT_EQ(wordsAtSpaces(c.text), c.words) << c.text;
  const std::string text = "ب  ج";
  const auto views = splitAtSpaces(text);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[1].data(), text.data() + text.size() - std::string("ج").size());
}

}  // namespace
}  // namespace yaro
