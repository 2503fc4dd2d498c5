#include "core/phrase_match.h"

#include <gtest/gtest.h>

#include "core/lexicon.h"
#include "core/normalize.h"

namespace yaro {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

TEST(FindPhrase, WholeWordsWithArabicCliticsLatinWordsWhole) {
  struct Case {
    const char* text;  // normalised
    const char* phrase;
    std::size_t at;  // byte offset of the first word; kNone: not found
  } cases[] = {
      // Latin words meet word edges of any script.
      {"what time does the clock show", "lock", kNone},
      {"unmute", "mute", kNone},
      {"mute2", "mute", kNone},
      {"please mute now", "mute", 7},
      {"mute;", "mute", 0},
      {"x-lock", "lock", 2},
      {"clock lock", "lock", 6},  // a later whole word counts
      {"اسكتmute", "mute", kNone},
      {"muteé", "mute", kNone},
      {"mute\xD9\xA1", "mute", kNone},  // Arabic-Indic one is a digit of the word
      {"mute\xEF\xBF\xBD", "mute", 0},  // U+FFFD is no letter
      {"display", "play", kNone},
      {"what's the time", "what's the time", 0},  // the apostrophe splits both alike
      {"15 دقيقه", "5", kNone},
      // Arabic words inside other words are no match.
      {"الجو عامل ايه في اسكتلندا", "اسكت", kNone},
      {"فين الجوال", "الجو", kNone},
      {"مواعيد الجوازات", "الجو", kNone},
      {"انا اهلاوي", "اهلا", kNone},
      {"ماتسكتش", "اسكت", kNone},
      // Clitics: conjunction, preposition, article (لل for ل + ال) and attached pronouns.
      {"واسكت", "اسكت", 0},
      {"وشغلهالي", "شغل", 0},
      {"بالجو", "الجو", 0},
      {"وللجو", "الجو", 0},
      {"افتحلي ملف", "افتح ملف", 0},
      {"والاغنيه", "اغنيه", 0},
      {"للاغنيه", "اغنيه", 0},
      {"ارفعلي الصوت شويه", "ارفع الصوت", 0},
      {"بالتاريخ", "التاريخ", 0},
      {"شغلهملي", "شغل", 0},
      // Not every ending is a pronoun, and an article never doubles.
      {"شغلانه", "شغل", kNone},
      {"بالالجو", "الجو", kNone},
      // Markers: = whole only, ^ no article.
      {"فنون", "نون", 0},  // ف + نون
      {"فنون", "=نون", kNone},
      {"نون", "=نون", 0},
      {"الشغل كتير", "^شغل", kNone},
      {"وشغلها", "^شغل", 0},
      // Consecutive words, and "*" for any one word.
      {"ارفع كده الصوت", "ارفع الصوت", kNone},
      {"hi there", "hi *", 0},
      {"hi", "hi *", kNone},
      {"oh hi", "hi *", kNone},
      {"", "mute", kNone},
      {"mute", "", kNone},
  };
  for (const auto& c : cases) {
    const Found f = findPhrase(c.text, Phrase(c.phrase));
    EXPECT_EQ(f.begin, c.at) << c.text << " / " << c.phrase;
  }
}

TEST(FindPhrase, AnOccurrenceEndsAtItsLastWordWithThatWordsSuffix) {
  const std::string text = "يا يارو ابحثلي عن قطط";
  const Found f = findPhrase(text, Phrase("ابحث عن"));
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(text.substr(f.begin, f.end - f.begin), "ابحثلي عن");
}

TEST(HasAny, AnyPhraseOfTheList) {
  EXPECT_FALSE(hasAny("what time does the clock show", {"lock"}));
  EXPECT_TRUE(hasAny("what time does the clock show", {"lock", "what time"}));
  EXPECT_FALSE(hasAny("", {"a"}));
  EXPECT_FALSE(hasAny("hi", {"hi *"}));
  EXPECT_FALSE(hasAny("anything", {}));
}

TEST(StripAfter, ListOrderDecidesNotPosition) {
  EXPECT_EQ(stripAfter("a one b two", {"b", "a"}), "two");
  EXPECT_EQ(stripAfter("افتح ملف التقرير", {"افتح ملف", "شغل ملف"}), "التقرير");
  EXPECT_EQ(stripAfter("شغللي ملف التقرير", {"افتح ملف", "شغل ملف"}), "التقرير");
  EXPECT_EQ(stripAfter("x y x z", {"x"}), "y x z");  // first occurrence
  EXPECT_EQ(stripAfter("ابحث عن", {"ابحث عن"}), "");
  EXPECT_EQ(stripAfter("nothing here", {"zz"}), "");
  EXPECT_EQ(stripAfter("research for me search for cats", {"search for"}), "cats");
  EXPECT_EQ(stripAfter("reopen file x", {"open file"}), "");
  EXPECT_EQ(stripAfter("ابحث عن: قطط", {"ابحث عن"}), ": قطط");  // the words end at the letters
}

// Every embedded phrase, over texts a recogniser or a careless client may send: each search
// returns, and nothing is found where no word is.
TEST(FindPhrase, BadInputAgainstTheWholeLexicon) {
  std::vector<std::string> texts = {
      std::string(std::size_t{64} * 1024, 'a'),
      [] {
        std::string s;
        for (int i = 0; i < 32 * 1024; ++i) s += "ب";
        return s;
      }(),
      "و ف ب ل ك ال لل وال بال ه ها ني لي",
      "٣ ۳ 3 ١٢:٣٠ 12:30 ۱۲",
      std::string("\x01\x02 \x7f\x1b[0m \xef\xbb\xbf", 12),
      "mixedكلماتwords ΑΒΓ дж",
      "",
      "   ",
  };
  std::size_t found = 0;
  for (const auto& [name, file] : lexicon::embeddedLists()) {
    const PhraseList& list = lexicon::list(name);
    for (const auto& t : texts) found += hasAny(normalize(t), list) ? 1 : 0;
  }
  EXPECT_EQ(found, 0u);
}

}  // namespace
}  // namespace yaro
