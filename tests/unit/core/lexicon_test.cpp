#include "core/lexicon.h"

#include <gtest/gtest.h>

#include <set>

#include "core/lexicon_syntax.h"

namespace yaro::lexicon {
namespace {

// The check runs at build time on the embedded files; it must be usable there.
static_assert(checkLexicon("@a\n(x|y) [z]\n").ok());
static_assert(checkLexicon("@a\n(x|y\n").line == 2);

TEST(Lexicon, MalformedTextsNameTheirLine) {
  struct Case {
    const char* text;
    std::size_t line;
    const char* what;
  } cases[] = {
      {"", 1, "no @list"},
      {"# only a comment\n", 1, "no @list"},
      {"x\n@a\ny", 1, "a phrase before any @list"},
      {"@a\n\n(افتح|افتحلي ملف\n", 3, "a group is not closed"},
      {"@a\nافتح | ملف", 2, "| outside a group"},
      {"@a\nافتح) ملف", 2, "a group closes twice"},
      {"@a\n(افتح|) ملف", 2, "an empty alternative (use [ ] for optional words)"},
      {"@a\nافتح [] ملف", 2, "an empty group"},
      {"@a\n[افتح]\n@b\nx", 0, ""},
      {"@a\n@b\nx", 1, "a list without phrases"},
      {"@a\nx\n@b\n# nothing\n", 3, "a list without phrases"},
      {"@\nx", 1, "a list without a name"},
      {"@Time\nx", 1, "a list name of other than a-z, 0-9 and -"},
      {"@a\nhi x*", 2, "* must stand alone"},
      {"@a\nhi = there", 2, "a marker without its word"},
      {"@a\n((((((((((x))))))))))", 2, "groups nested too deep"},
      {"@a\n(a|b|c) (a|b|c) (a|b|c) (a|b|c) (a|b|c) (a|b|c)", 2,
       "a line stands for too many phrases"},
      {"@a\n(a|b|c) (a|b|c) (a|b|c) (a|b|c) (a|b|c)", 0, ""},
      {"@a\r\nx\r\n", 0, ""},
  };
  for (const auto& c : cases) {
    const SyntaxError e = checkLexicon(c.text);
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_STREQ(e.what, c.what) << c.text;
    const auto read = readLexicon(c.text);
    EXPECT_EQ(read.ok(), c.line == 0) << c.text;
    if (!read.ok()) EXPECT_EQ(read.error(), "line " + std::to_string(c.line) + ": " + c.what);
  }
}

TEST(Lexicon, AlternativesAndOptionalWordsExpandInOrder) {
  EXPECT_EQ(expandPattern("(افتح|شغل) [لي] ملف"),
            (std::vector<std::string>{"افتح لي ملف", "افتح ملف", "شغل لي ملف", "شغل ملف"}));
  EXPECT_EQ(expandPattern("a [b (c|d e)] f"),
            (std::vector<std::string>{"a b c f", "a b d e f", "a f"}));
  EXPECT_EQ(expandPattern("^شغل *"), (std::vector<std::string>{"^شغل *"}));
}

TEST(Lexicon, ReadNormalisesDropsDuplicatesAndKeepsMarkers) {
  const auto read =
      readLexicon("# a comment\n@greeting\n  (مرحبًا|مرحبا) بك  \nأهلاً\n@verbs\n^شغّل\n=نون\nhi *\n");
  ASSERT_TRUE(read.ok()) << read.error();
  const auto& lists = read.value();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].name, "greeting");
  ASSERT_EQ(lists[0].phrases.size(), 2u);  // «مرحبًا» and «مرحبا» are one after folding
  EXPECT_EQ(lists[0].phrases[0].text, "مرحبا بك");
  EXPECT_EQ(lists[0].phrases[1].text, "اهلا");
  ASSERT_EQ(lists[1].phrases.size(), 3u);
  EXPECT_EQ(lists[1].phrases[0].words.at(0).text, "شغل");
  EXPECT_EQ(lists[1].phrases[0].words.at(0).clitics, Clitics::noArticle);
  EXPECT_EQ(lists[1].phrases[1].words.at(0).clitics, Clitics::none);
  EXPECT_EQ(lists[1].phrases[2].words.at(1).clitics, Clitics::wildcard);
}

TEST(Lexicon, EmbeddedFilesHoldEveryListOnceEachWithPhrases) {
  std::set<std::string> names;
  for (const auto& [name, file] : embeddedLists()) {
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_FALSE(list(name).empty()) << name << " in " << file;
    for (const auto& p : list(name)) EXPECT_FALSE(p.words.empty()) << name;
  }
  for (const char* used : {"quit",
                           "shutdown",
                           "restart",
                           "volume-up",
                           "volume-down",
                           "mute",
                           "lock",
                           "screenshot",
                           "time",
                           "date",
                           "weather",
                           "identity",
                           "help",
                           "forget",
                           "pause",
                           "resume",
                           "next",
                           "previous",
                           "stop-music",
                           "music-nouns",
                           "music-verbs",
                           "music-open",
                           "music-on-youtube",
                           "open-file",
                           "open",
                           "web-search",
                           "greeting"})
    EXPECT_EQ(names.count(used), 1u) << used;
  EXPECT_THROW(list("no-such-list"), std::logic_error);
}

}  // namespace
}  // namespace yaro::lexicon
