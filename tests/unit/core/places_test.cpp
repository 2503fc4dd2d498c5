#include "core/places.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/normalize.h"

namespace yaro {
namespace {

TEST(Places, TheTableIsInNormalisedFormAndUnambiguous) {
  const auto& table = knownPlaces();
  EXPECT_GE(table.size(), 40u);
  std::map<std::string, std::string_view> owner;  // spelling -> place
  for (const KnownPlace& p : table) {
    // Within Egypt's borders.
    EXPECT_TRUE(p.latitude > 21.9 && p.latitude < 31.7) << p.english;
    EXPECT_TRUE(p.longitude > 24.6 && p.longitude < 36.9) << p.english;
    EXPECT_FALSE(p.spellings.empty()) << p.english;
    std::vector<std::string> names(p.spellings.begin(), p.spellings.end());
    names.push_back(normalize(p.english));
    for (const std::string& s : names) {
      EXPECT_EQ(normalize(s), s) << p.english << ": " << s;
      const auto [it, fresh] = owner.emplace(s, p.english);
      EXPECT_TRUE(fresh || it->second == p.english)
          << s << " names both " << it->second << " and " << p.english;
      const auto found = findKnownPlace(s);
      ASSERT_TRUE(found) << s;
      EXPECT_EQ(found->name, p.name) << s;
      EXPECT_EQ(found->timeZone, "Africa/Cairo");
    }
  }
}

TEST(Places, UsualSpellingsFindTheirPlace) {
  struct Case {
    const char* said;
    const char* name;
  } cases[] = {
      {"أسوان", "أسوان"},
      {"الأقصر", "الأقصر"},
      {"Luxor", "الأقصر"},
      {"القاهرة", "القاهرة"},
      {"الإسكندرية", "إسكندرية"},
      {"إسكندرية", "إسكندرية"},
      {"مرسى علم", "مرسى علم"},
      {"سيوة", "سيوة"},
      {"مدينة السويس", "السويس"},
      {"محافظة الفيوم", "الفيوم"},
      {"SHARM EL SHEIKH", "شرم الشيخ"},
      {"بني سويف", "بني سويف"},
      {"الغردقة", "الغردقة"},
  };
  for (const auto& c : cases) {
    const auto p = findKnownPlace(normalize(c.said));
    ASSERT_TRUE(p) << c.said;
    EXPECT_EQ(p->name, c.name) << c.said;
  }
  for (const char* miss : {"باريس", "اسوان الجديده", "مدينه", "", "cairo egypt"})
    EXPECT_FALSE(findKnownPlace(normalize(miss))) << miss;
  const Place home = homePlace();
  EXPECT_EQ(home.name, "إسكندرية");
  EXPECT_EQ(home.latitude, 31.2001);
  EXPECT_EQ(home.longitude, 29.9187);
}

}  // namespace
}  // namespace yaro
