#include "core/normalize.h"

#include <gtest/gtest.h>

#include "common/utf8.h"

namespace yaro {
namespace {

TEST(Normalize, FoldsLettersMarksPunctuationAndSpaces) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"أهلاً يا يارو!", "اهلا يا يارو"},
      {"إعادة تشغيل", "اعاده تشغيل"},
      {"SHUTDOWN!", "shutdown"},
      {"آ أ إ ى ة ؤ ئ", "ا ا ا ي ه و ي"},
      {"مـــرحبا", "مرحبا"},                                       // tatweel
      {"\u064Bب\u064C\u064D\u064E\u064F\u0650\u0651\u0652", "ب"},  // the eight vowel marks
      {"ب\u0653\u0670", "ب\u0653\u0670"},                          // other marks stay
      {"a?b!c،d,e.f؟g\nh\ti", "a b c d e f g h i"},
      {"  x \u00A0\u2003\u3000 y\u2028z\u0085 ", "x y z"},  // Unicode white space runs
      {"ΑΒΓ ÀÉ ДЖ İ", "αβγ àé дж i"},                       // Greek, Latin, Cyrillic upper case
      {"؟", ""},
      {"", ""},
      {"a;b", "a;b"},  // punctuation not in the table stays
  };
  for (const auto& c : cases) EXPECT_EQ(normalize(c.in), c.out) << c.in;
}

TEST(Normalize, InvalidBytesBecomeReplacementCharacter) {
  EXPECT_EQ(normalize("a\xFF b"), "a\uFFFD b");
}

TEST(FindPhrase, LatinEdgesMeetWordEdgesArabicEdgesMatchInsideWords) {
  struct Case {
    const char* text;
    const char* phrase;
    std::size_t at;  // npos: not found
  } cases[] = {
      {"what time does the clock show", "lock", std::string::npos},
      {"unmute", "mute", std::string::npos},
      {"muted", "mute", std::string::npos},
      {"mute2", "mute", std::string::npos},
      {"mute", "mute", 0},
      {"please mute now", "mute", 7},
      {"mute;", "mute", 0},
      {"x-lock", "lock", 2},
      // A later occurrence counts when the first is inside a word.
      {"clock lock", "lock", 6},
      // Letters and digits of other scripts are word characters too.
      {"اسكتmute", "mute", std::string::npos},
      {"muteé", "mute", std::string::npos},
      {"mute\xD9\xA1", "mute", std::string::npos},  // Arabic-Indic one
      {"mute\xEF\xBF\xBD", "mute", 0},              // U+FFFD is no letter
      {"play song", "play", 0},
      {"display", "play", std::string::npos},
      // An edge of the phrase that is a space needs nothing more.
      {"hi there", "hi ", 0},
      {"chi there", "hi ", std::string::npos},
      {"hi", "hi ", std::string::npos},
      // Arabic phrases stay plain substrings.
      {"ماتسكتش", "اسكت", std::string::npos},
      {"واسكت", "اسكت", 2},
      {"بالتاريخ", "التاريخ", 2},
      // A mixed phrase: each edge by its own character.
      {"xplay اغنيه", "play اغنيه", std::string::npos},
      {"play اغنيهات", "play اغنيه", 0},
      {"", "mute", std::string::npos},
  };
  for (const auto& c : cases) EXPECT_EQ(findPhrase(c.text, c.phrase), c.at) << c.text;
}

TEST(HasAny, WholeWordsForLatinPhrases) {
  EXPECT_FALSE(hasAny("what time does the clock show", {"lock"}));
  EXPECT_TRUE(hasAny("what time does the clock show", {"lock", "what time"}));
  EXPECT_FALSE(hasAny("unmute", {"mute"}));
  EXPECT_FALSE(hasAny("", {"a"}));
  EXPECT_FALSE(hasAny("hi", {"hi "}));
}

TEST(StripAfter, ListOrderDecidesNotPosition) {
  // "b" comes first in the list, so its remainder wins even though "a" occurs earlier.
  EXPECT_EQ(stripAfter("a one b two", {"b", "a"}), "two");
  EXPECT_EQ(stripAfter("افتح ملف التقرير", {"افتح ملف", "شغل ملف"}), "التقرير");
  EXPECT_EQ(stripAfter("x y x z", {"x"}), "y x z");  // first occurrence
  EXPECT_EQ(stripAfter("ابحث عن", {"ابحث عن"}), "");
  EXPECT_EQ(stripAfter("nothing here", {"zz"}), "");
  // A Latin phrase inside a word is no occurrence: the remainder follows the whole word.
  EXPECT_EQ(stripAfter("research for me search for cats", {"search for"}), "cats");
  EXPECT_EQ(stripAfter("reopen file x", {"open file"}), "");
}

TEST(Utf8, CutCountAndTrim) {
  EXPECT_EQ(utf8::count("يارو"), 4u);
  EXPECT_EQ(utf8::count("a\xFF"), 2u);
  EXPECT_EQ(utf8::cut("يارو", 2), "يا");
  EXPECT_EQ(utf8::cut("ab", 5), "ab");
  EXPECT_EQ(utf8::trim("\u3000 x y\u00A0\n"), "x y");
  EXPECT_EQ(utf8::trim(" \t "), "");
  EXPECT_EQ(utf8::sanitize("a\xC3"), "a\uFFFD");
  EXPECT_EQ(utf8::sanitize("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD");  // surrogates are invalid
}

}  // namespace
}  // namespace yaro
