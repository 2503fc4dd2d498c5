#include "services/models.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace yaro {
namespace {

using Names = std::vector<std::string>;

TEST(ModelScore, WorkedValues) {
  struct Case {
    const char* name;
    int score;
  } cases[] = {
      {"gemini-flash-latest", 75},
      {"gemini-flash-lite-latest", 67},
      {"gemini-2.5-flash", 50},
      {"gemini-2.5-flash-lite", 42},
      {"gemini-2.0-flash-exp", 30},
      {"gemini-2.5-flash-preview-05-20", 30},
      {"gemini-2.0-flash-exp-preview", 30},  // preview and exp cost 20 once
      {"gemini-pro-latest", 30},
      {"gemini-2.5-pro", 5},
      {"gemma-3-4b-it", 0},
      {"gemini-lite-preview", -28},
      {"Gemini-FLASH-Latest", 75},  // compared without letter case
      {"gemini-2.5-flash-pro", 55},
  };
  for (const auto& c : cases) EXPECT_EQ(modelScore(c.name), c.score) << c.name;
}

std::string readFixture(const std::string& relative) {
  // Captured service replies, kept in tests/fixtures.
  const auto root =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
  std::ifstream in(root / "tests" / "fixtures" / relative, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing fixture " << relative;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(RankCatalogue, RealCatalogueReply) {
  const std::string body = readFixture("gemini/models_list_v1beta_2025-10.json");
  ASSERT_FALSE(body.empty());
  EXPECT_EQ(rankCatalogue(body),
            (Names{"gemini-flash-latest", "gemini-flash-lite-latest", "gemini-2.5-flash",
                   "gemini-2.0-flash", "gemini-2.0-flash-001"}));
}

std::string catalogue(const std::vector<std::pair<std::string, std::string>>& models) {
  std::string out = "{\"models\":[";
  for (std::size_t i = 0; i < models.size(); ++i) {
    if (i) out += ",";
    out += "{\"name\":\"" + models[i].first + "\",\"supportedGenerationMethods\":[" +
           models[i].second + "]}";
  }
  return out + "]}";
}

constexpr const char* kGen = "\"countTokens\",\"generateContent\"";

TEST(RankCatalogue, SelectionAndOrder) {
  struct Case {
    const char* what;
    std::string body;
    Names want;
  } cases[] = {
      {"latest before lite, prefix removed",
       catalogue({{"models/gemini-2.0-flash-lite", kGen}, {"models/gemini-flash-latest", kGen}}),
       {"gemini-flash-latest", "gemini-2.0-flash-lite"}},
      {"equal scores keep catalogue order",
       catalogue({{"models/b-flash", kGen}, {"models/a-flash", kGen}, {"models/c-flash", kGen}}),
       {"b-flash", "a-flash", "c-flash"}},
      {"flash with pro is a flash model; pro list unsorted, after flash",
       catalogue(
           {{"models/x-pro-latest", kGen}, {"models/y-pro", kGen}, {"models/z-flash-pro", kGen}}),
       {"z-flash-pro", "x-pro-latest", "y-pro"}},
      {"tts, image, aqa and embedding never listed",
       catalogue({{"models/gemini-flash-tts", kGen},
                  {"models/gemini-FLASH-Image", kGen},
                  {"models/aqa-pro", kGen},
                  {"models/flash-embedding", kGen},
                  {"models/gemini-flash", kGen}}),
       {"gemini-flash"}},
      {"method compared exactly",
       catalogue({{"models/a-flash", "\"GenerateContent\""},
                  {"models/b-flash", "\"generateContent \""},
                  {"models/c-pro", "\"generateContent\""}}),
       {"c-pro"}},
      {"neither flash nor pro dropped", catalogue({{"models/gemma-3-4b-it", kGen}}), {}},
      {"name case kept, only a leading prefix removed, nothing after it with a slash",
       catalogue({{"Gemini-Flash", kGen}, {"x/models/flash", kGen}, {"models/models/pro", kGen}}),
       {"Gemini-Flash"}},
      {"only plain names go into the request path",
       catalogue({{"models/a-flash:streamGenerateContent?alt=sse", kGen},
                  {"models/../../v1/b-flash", kGen},
                  {"models/c-flash%2F..", kGen},
                  {"models/d flash", kGen},
                  {"models/e-flash#x", kGen},
                  {"models/f-fl\\u00e1sh", kGen},
                  {"models/g-flash\\r\\nX: 1", kGen},
                  {"models/", kGen},
                  {"models/gemini-2.5_flash.v1-pro", kGen},
                  {"h-pro", kGen}}),
       {"gemini-2.5_flash.v1-pro", "h-pro"}},
      {"six flash models leave no room for pro",
       catalogue({{"p-pro", kGen},
                  {"f1-flash", kGen},
                  {"f2-flash", kGen},
                  {"f3-flash", kGen},
                  {"f4-flash", kGen},
                  {"f5-flash", kGen},
                  {"f6-flash-latest", kGen}}),
       {"f6-flash-latest", "f1-flash", "f2-flash", "f3-flash", "f4-flash"}},
      {"bytes after the value are not read",
       catalogue({{"models/a-flash", kGen}}) + "\n{trailing",
       {"a-flash"}},
      {"null members read as empty",
       R"({"models":[null,{"name":null,"supportedGenerationMethods":["generateContent"]},)"
       R"({"name":"f-flash","supportedGenerationMethods":[null,"generateContent"]}]})",
       {"f-flash"}},
  };
  for (const auto& c : cases) EXPECT_EQ(rankCatalogue(c.body), c.want) << c.what;
}

TEST(RankCatalogue, UnusableRepliesGiveNoNames) {
  const char* bodies[] = {
      "",
      "not json",
      "<html>error</html>",
      R"({"error":{"code":400,"message":"API key not valid","status":"INVALID_ARGUMENT"}})",
      R"({"models":[]})",
      R"({"models":null})",
      "null",
      "[1,2]",
      R"({"models":"gemini-flash"})",
      R"({"models":[{"name":5,"supportedGenerationMethods":["generateContent"]}]})",
      R"({"models":[{"name":"a-flash","supportedGenerationMethods":"generateContent"}]})",
      R"({"models":[{"name":"a-flash","supportedGenerationMethods":[1]}]})",
      R"({"models":[7,{"name":"a-flash","supportedGenerationMethods":["generateContent"]}]})",
      R"({"models":[{"name":"a-flash","supportedGenerationMethods":["generateContent"]})",
  };
  for (const char* b : bodies) EXPECT_TRUE(rankCatalogue(b).empty()) << b;
}

TEST(DefaultModels, FixedOrder) {
  EXPECT_EQ(defaultModels(), (Names{"gemini-2.5-flash", "gemini-2.0-flash", "gemini-1.5-flash"}));
}

TEST(ModelCache, OneEntryPerKeyForLessThanAnHour) {
  ModelCache cache;
  const auto t0 = ModelCache::clock::time_point{} + std::chrono::hours(5);
  EXPECT_FALSE(cache.lookup("", t0)) << "an empty entry is never a hit";
  cache.store("key-a", t0, {"m1", "m2"});
  EXPECT_EQ(cache.lookup("key-a", t0 + std::chrono::seconds(3599)), (Names{"m1", "m2"}));
  EXPECT_FALSE(cache.lookup("key-a", t0 + std::chrono::seconds(3600)));
  EXPECT_FALSE(cache.lookup("key-A", t0));
  EXPECT_FALSE(cache.lookup("key-a ", t0));
  cache.store("key-b", t0, {"m3"});
  EXPECT_FALSE(cache.lookup("key-a", t0)) << "the second key's entry replaces the first";
  EXPECT_EQ(cache.lookup("key-b", t0), (Names{"m3"}));
  cache.clear();
  EXPECT_FALSE(cache.lookup("key-b", t0));
}

}  // namespace
}  // namespace yaro
