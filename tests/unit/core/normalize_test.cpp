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
      // An English name glued to Arabic after it is a word of its own, without a bare article
      // before it; the other way round stays.
      {"افتح الCMD", "افتح cmd"},
      {"الcmd", "cmd"},
      {"عالyoutube", "عال youtube"},
      {"بالchrome", "بال chrome"},
      {"cmdال", "cmdال"},
      {"ال3", "ال3"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize(c.in), c.out) << c.in;
}

TEST(Normalize, InvalidBytesBecomeReplacementCharacter) {
  EXPECT_EQ(normalize("a\xFF b"), "a\uFFFD b");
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
