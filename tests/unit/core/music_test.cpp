#include "core/music.h"

#include <gtest/gtest.h>

#include "core/cascade.h"
#include "core/normalize.h"

namespace yaro {
namespace {

// A few catalogue keys, enough for the veto.
CatalogueLookups smallCatalogue() {
  CatalogueLookups c;
  c.findApp = [](const std::string& n) -> std::optional<AppSpec> {
    if (n.find("الحاسبه") != std::string::npos) return AppSpec{"الآلة الحاسبة", "calc.exe"};
    return std::nullopt;
  };
  c.findSite = [](const std::string& n) -> std::optional<std::string> {
    if (n.find("يوتيوب") != std::string::npos) return std::string("https://www.youtube.com");
    return std::nullopt;
  };
  c.findFolder = [](const std::string& n) -> std::optional<std::string> {
    if (n.find("التنزيلات") != std::string::npos) return std::string("downloads");
    return std::nullopt;
  };
  return c;
}

TEST(Music, RequestsAndQueries) {
  struct Case {
    const char* text;  // normalised
    bool music;
    const char* query;
  } cases[] = {
      {"شغل اغنيه البحر", true, "البحر"},
      {"شغل اغنيه", true, ""},
      {"play some music", true, ""},
      {"شغل اغنيه يا", true, ""},  // two characters left
      {"شغل اغنيه يال", true, "يال"},
      {"افتح اغنيه البحر", true, "البحر"},  // a noun wins over "افتح "
      {"افتح شغل البيت", false, "البيت"},
      {"افتحلي شغل البيت", false, "البيت"},         // "افتحلي" is "افتح" with "لي"
      {"وشغلهالي", true, "وشغلهالي"},               // the verb with its clitics
      {"الشغل كان زحمه", false, "الشغل كان زحمه"},  // work, not the verb
      {"شغل ملف التقرير", false, "ملف التقرير"},    // a file: the open-file rule's
      {"عايز اسمع عمرو دياب", true, "عايز اسمع عمرو دياب"},
      {"الاغنيه دي حلوه", true, "الاغنيه دي حلوه"},         // fillers stay whole words
      {"display brightness", false, "display brightness"},  // "play" is a whole word only
      {"play it again", true, "it again"},
      {"شغللي عمرو دياب", true, "عمرو دياب"},
      {"شغل شغلهالي", true, "شغلهالي"},  // only whole words are fillers
      {"سمعني حاجه لعبد الحليم", true, "حاجه لعبد الحليم"},
      {"هات اغاني من فيلم بتاع زمان", true, "فيلم زمان"},
      {"اعزف music song ل ام كلثوم", true, "ام كلثوم"},
      {"my playlist", true, "my playlist"},
      {"الجو حلو النهارده", false, "الجو حلو النهارده"},
      {"", false, ""},
  };
  const CatalogueLookups catalogue = smallCatalogue();
  for (const auto& c : cases) {
    EXPECT_EQ(isMusicRequest(c.text, catalogue), c.music) << c.text;
    EXPECT_EQ(extractMusicQuery(c.text), c.query) << c.text;
  }
}

TEST(Music, CatalogueKeysVetoEvenWithANoun) {
  const CatalogueLookups catalogue = smallCatalogue();
  // YouTube named as where to play is no veto; named alone it is.
  EXPECT_TRUE(isMusicRequest("شغل اغنيه علي يوتيوب", catalogue));
  EXPECT_TRUE(isMusicRequest("شغل عمرو دياب من اليوتيوب", catalogue));
  EXPECT_FALSE(isMusicRequest("شغل يوتيوب", catalogue));
  EXPECT_FALSE(isMusicRequest("شغل الحاسبه", catalogue));
  EXPECT_FALSE(isMusicRequest("شغل موسيقي من التنزيلات", catalogue));
  // Without catalogues nothing vetoes.
  EXPECT_TRUE(isMusicRequest("شغل الحاسبه", CatalogueLookups{}));
}

TEST(Music, QueryLengthCountsCharactersNotBytes) {
  EXPECT_EQ(extractMusicQuery("شغل اب"), "");      // 2 letters, 4 bytes
  EXPECT_EQ(extractMusicQuery("شغل ابت"), "ابت");  // 3 letters
  EXPECT_EQ(extractMusicQuery("play ab"), "");
  EXPECT_EQ(extractMusicQuery("play a b"), "a b");  // the joining space counts
}

}  // namespace
}  // namespace yaro
