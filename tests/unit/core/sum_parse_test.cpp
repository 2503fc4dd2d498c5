#include "core/sum_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace yaro {
namespace {

TEST(SumReply, ReadsSumsSaidInWordsAndDigits) {
  const std::pair<const char*, const char*> cases[] = {
      {"احسب 15 في 23", "15 في 23 بـ 345."},
      {"كام 20% من 350", "20% من 350 بـ 70."},
      {"ميه وخمسين على 3", "150 على 3 بـ 50."},
      {"2 اس 10", "2 أس 10 بـ 1024."},
      {"جذر 144", "جذر 144 بـ 12."},
      {"what is 12 times 7", "12 في 7 بـ 84."},
      {"What's twelve times seven?", "12 في 7 بـ 84."},
      {"one hundred and five minus 5", "105 ناقص 5 بـ 100."},
      // Eastern and Persian digits, and the Arabic percent and decimal signs.
      {"١٥ × ٢٣", "15 في 23 بـ 345."},
      {"۲۰٪ من ۳۵۰", "20% من 350 بـ 70."},
      {"2٫5 زائد 1.25", "2٫5 زائد 1٫25 بـ 3٫75."},
      // Egyptian number words, with «و» joining their parts.
      {"خمسه وعشرين ضرب اربعه", "25 في 4 بـ 100."},
      {"الفين وخمسميه ناقص تلتميه", "2500 ناقص 300 بـ 2200."},
      {"تلات تلاف قسمة ميتين", "3000 على 200 بـ 15."},
      {"مليون ونص على 3", "1500000 على 3 بـ 500000."},
      {"2 ونص في 4", "2٫5 في 4 بـ 10."},
      {"احسبلي 10 في الميه من 90", "10% من 90 بـ 9."},
      // Precedence, brackets said as «قوس», powers before products.
      {"2 زائد 3 في 4", "2 زائد 3 في 4 بـ 14."},
      {"قوس 2 زائد 3 قوس في 4", "(2 زائد 3) في 4 بـ 20."},
      {"افتح قوس 10 ناقص 4 اقفل قوس على 3", "(10 ناقص 4) على 3 بـ 2."},
      {"(1+2)*(3+4)", "(1 زائد 2) في (3 زائد 4) بـ 21."},
      {"2 في 3 اس 2", "2 في 3 أس 2 بـ 18."},
      {"ناقص 5 زائد 2", "ناقص 5 زائد 2 بـ -3."},
      // Decimals to at most four places, whole results exact.
      {"10 على 4", "10 على 4 بـ 2٫5."},
      {"1 على 3", "1 على 3 بـ 0٫3333."},
      {"2 على 3", "2 على 3 بـ 0٫6667."},
      {"جذر 2", "جذر 2 بـ 1٫4142."},
      {"2 اس 62 ناقص 1 زائد 2 اس 62", "2 أس 62 ناقص 1 زائد 2 أس 62 بـ 9223372036854775807."},
      {"3037000499 في 3037000499", "3037000499 في 3037000499 بـ 9223372030926249001."},
  };
  for (const auto& [said, reply] : cases) {
    const auto got = sumReply(said);
    ASSERT_TRUE(got) << said;
    EXPECT_EQ(*got, reply) << said;
  }
}

TEST(SumReply, RefusesWhatCannotBeComputed) {
  const std::pair<std::string, const char*> cases[] = {
      {"5 على صفر", kSumDivideByZero},
      {"قوس 3 ناقص 3 قوس على قوس 1 ناقص 1 قوس", kSumDivideByZero},
      {"2 اس 63", kSumOverflow},
      {"9223372036854775807 زائد 1", kSumOverflow},
      {"3037000500 في 3037000500", kSumOverflow},
      {"ناقص 9223372036854775807 ناقص 2", kSumOverflow},
      {"10 اس 400", kSumOverflow},
      {"99999999999999999999999 في 2", kSumOverflow},
      {"جذر ناقص 4", kSumNegativeRoot},
  };
  for (const auto& [said, reply] : cases) {
    const auto got = sumReply(said);
    ASSERT_TRUE(got) << said;
    EXPECT_EQ(*got, reply) << said;
  }
}

TEST(SumReply, HugeSumsAreRefusedWhole) {
  std::string terms = "1";
  for (int i = 0; i < 10000; ++i) terms += " زائد 1";
  std::string nested;
  for (int i = 0; i < 1000; ++i) nested += "(";
  nested += "1";
  for (int i = 0; i < 1000; ++i) nested += ")";
  std::string nestedWords = "احسب ";
  for (int i = 0; i < 60; ++i) nestedWords += "افتح قوس ";
  nestedWords += "1 زائد 1";
  for (int i = 0; i < 60; ++i) nestedWords += " اقفل قوس";
  for (const std::string& said : {terms, nested, nestedWords}) {
    const auto got = sumReply(said);
    ASSERT_TRUE(got) << said.substr(0, 40);
    EXPECT_EQ(*got, kSumTooLong);
  }
  // Just inside the bounds it is still a sum.
  const std::string open(kMaxSumDepth, '(');
  const std::string close(kMaxSumDepth, ')');
  EXPECT_EQ(sumReply(open + "1" + close + " زائد 1").value_or(""),
            open + "1" + close + " زائد 1 بـ 2.");
}

TEST(SumReply, ConvertsLengthWeightAndTemperature) {
  const std::pair<const char*, const char*> cases[] = {
      {"10 ميل كام كيلو", "10 ميل بـ 16٫0934 كيلو."},
      {"كام ميل في 10 كيلو", "10 كيلو بـ 6٫2137 ميل."},
      {"5 كيلو كام رطل", "5 كيلو بـ 11٫0231 رطل."},
      {"حول"
       " 100 فهرنهايت لسلزيوس",
       nullptr},  // «حول» is not a sum word: not taken
      {"100 فهرنهايت كام سلزيوس", "100 فهرنهايت بـ 37٫7778 درجة مئوية."},
      {"37 سلزيوس بكام فهرنهايت", "37 درجة مئوية بـ 98٫6 فهرنهايت."},
      {"ناقص 40 مئويه كام فهرنهايت", nullptr},
      {"3 كيلو كام كيلو", nullptr},
      {"3 ميل كام رطل", nullptr},
  };
  for (const auto& [said, reply] : cases) {
    const auto got = sumReply(said);
    if (!reply) {
      EXPECT_FALSE(got) << said;
      continue;
    }
    ASSERT_TRUE(got) << said;
    EXPECT_EQ(*got, reply) << said;
  }
}

// Words that share a number or an operator word with a sum keep their own rules.
TEST(SumReply, LeavesOtherUtterancesAlone) {
  for (const char* said :
       {"شغل اغنيه 7 الصبح", "الساعه كام في السعوديه", "فكرني بعد 5 دقايق", "كام", "15",
        "ميه وخمسين", "العشا", "احنا في شهر ايه هجري", "شغل فيروز في الصباح", "2 3", "احسب",
        "what time is it", "اقفل قوس", "5 في", "قوس 2 زائد 3", "١٥ دقيقه على المغرب", "نص ساعه"}) {
    EXPECT_FALSE(sumReply(said)) << said;
  }
}

}  // namespace
}  // namespace yaro
