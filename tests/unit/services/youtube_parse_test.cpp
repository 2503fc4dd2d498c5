#include "services/youtube_parse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace yaro {
namespace {

using nlohmann::json;

const std::string kThumbs = "https://thumbs.test";

std::string fixture(const std::string& relative) {
  // Captured service replies, kept in tests/fixtures.
  const auto root =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
  std::ifstream in(root / "tests" / "fixtures" / relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string page(const std::string& object) {
  return "<html><script>var ytInitialData = " + object + ";</script></html>";
}

// A lockup entry shaped like the site's, with its badges inside the thumbnail overlays.
json lockup(const std::string& id, const std::string& title,
            const std::vector<json>& badges = {json("3:45")},
            const std::string& type = "LOCKUP_CONTENT_TYPE_VIDEO") {
  json overlays = json::array();
  for (const auto& text : badges)
    overlays.push_back({{"thumbnailBottomOverlayViewModel",
                         {{"badges",
                           {{{"thumbnailBadgeViewModel",
                              {{"text", text}, {"badgeStyle", "THUMBNAIL_OVERLAY"}}}}}}}}});
  return {{"lockupViewModel",
           {{"contentId", id},
            {"contentType", type},
            {"contentImage", {{"thumbnailViewModel", {{"overlays", overlays}}}}},
            {"metadata",
             {{"lockupMetadataViewModel",
               {{"title", {{"content", title}}},
                {"metadata", {{"contentMetadataViewModel", {{"delimiter", " • "}}}}}}}}}}}};
}

json renderer(const std::string& id, const std::string& title, const std::string& length) {
  return {{"videoRenderer",
           {{"videoId", id},
            {"title", {{"runs", {{{"text", title}}}}}},
            {"lengthText", {{"simpleText", length}, {"accessibility", {{"label", "x"}}}}}}}};
}

json results(const std::vector<json>& items) {
  return {{"contents",
           {{"twoColumnSearchResultsRenderer",
             {{"primaryContents",
               {{"sectionListRenderer",
                 {{"contents", {{{"itemSectionRenderer", {{"contents", items}}}}}}}}}}}}}}};
}

Video video(const std::string& id, const std::string& title, const std::string& duration) {
  return Video{id, title, duration, kThumbs + "/vi/" + id + "/mqdefault.jpg"};
}

void expectVideos(const std::vector<Video>& got, const std::vector<Video>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].id, want[i].id) << i;
    EXPECT_EQ(got[i].title, want[i].title) << i;
    EXPECT_EQ(got[i].duration, want[i].duration) << i;
    EXPECT_EQ(got[i].thumb, want[i].thumb) << i;
  }
}

// The same steps on the complete tree, as the pruned tree must reproduce them.
std::vector<Video> parseOnFullTree(const std::string& p) {
  const auto slice = initialDataSlice(p);
  if (!slice) return {};
  const json tree = json::parse(*slice, nullptr, false);
  if (tree.is_discarded()) return {};
  std::vector<Video> all;
  walkVideos(tree, all, kThumbs);
  std::vector<Video> out;
  for (const auto& v : all) {
    bool taken = false;
    for (const auto& o : out) taken = taken || o.id == v.id;
    if (!taken && v.id.size() == 11) out.push_back(v);
    if (out.size() == 8) break;
  }
  return out;
}

TEST(ParseYouTube, CapturedSearchPage) {
  const std::string html =
      fixture("youtube/search_videoRenderer_2026-07_query-test_trimmed4.WRAPPED.html");
  ASSERT_FALSE(html.empty());
  const auto videos = parseYouTube(html, kThumbs);
  expectVideos(videos, {video("4FEzLc7iBY0",
                              "5.1 Surround Sound Test PCM | Dolby Digital 5.1 Test | 4K", "2:16"),
                        video("FLH1aARTpMg", "Dolby Atmos Sound Test", "1:01"),
                        video("iTHtXgnhqfM", "Dolby Atmos 5.1 Surround Sound Test", "1:04"),
                        video("6TWJaFD6R2s", "#Stereo: Left and Right Stereo Sound Test", "1:47")});
  // The slice the scan cuts out is the capture's object (escaped for HTML in the page).
  const std::string object =
      fixture("youtube/search_videoRenderer_2026-07_query-test_trimmed4.json");
  EXPECT_TRUE(json::parse(initialDataSlice(html).value()) == json::parse(object));
}

TEST(ParseYouTube, LockupEntries) {
  struct Case {
    const char* name;
    json entry;
    std::vector<Video> want;
  } cases[] = {
      {"video",
       lockup("a-b_c-d_e-f", "أغنية البحر"),
       {video("a-b_c-d_e-f", "أغنية البحر", "3:45")}},
      {"type holding VIDEO anywhere",
       lockup("AAAAAAAAAAA", "t", {json("1:00")}, "XVIDEOX"),
       {video("AAAAAAAAAAA", "t", "1:00")}},
      {"playlist", lockup("BBBBBBBBBBB", "t", {json("1:00")}, "LOCKUP_CONTENT_TYPE_PLAYLIST"), {}},
      {"lower-case type", lockup("CCCCCCCCCCC", "t", {json("1:00")}, "video"), {}},
      {"short id", lockup("DDDDDDDDDD", "t"), {}},
      {"long id", lockup("EEEEEEEEEEEE", "t"), {}},
      {"11 bytes of Arabic and ASCII",
       lockup("\xD8\xA8"
              "123456789",
              "t"),
       {}},
      {"id with a slash", lockup("abc/def?g=1", "t"), {}},
      {"id with a space", lockup("abcde fghij", "t"), {}},
      {"id with a percent sign", lockup("%2e%2e%2fabc", "t"), {}},
      {"id with a dot", lockup("abcde.fghij", "t"), {}},
      {"no badge", lockup("FFFFFFFFFFF", "t", {}), {video("FFFFFFFFFFF", "t", "")}},
      {"badges without a colon",
       lockup("GGGGGGGGGGG", "t", {json("LIVE"), json("4K")}),
       {video("GGGGGGGGGGG", "t", "")}},
      {"first badge with a colon",
       lockup("HHHHHHHHHHH", "t", {json("4K"), json("12:01"), json("9:99")}),
       {video("HHHHHHHHHHH", "t", "12:01")}},
      {"badge text not a text",
       lockup("IIIIIIIIIII", "t", {json(5), json("0:07")}),
       {video("IIIIIIIIIII", "t", "0:07")}},
  };
  for (const auto& c : cases) {
    const std::string p = page(results({c.entry}).dump());
    SCOPED_TRACE(c.name);
    expectVideos(parseYouTube(p, kThumbs), c.want);
    expectVideos(parseOnFullTree(p), c.want);
  }
}

TEST(ParseYouTube, LockupWithMissingOrWrongMembers) {
  json e = lockup("JJJJJJJJJJJ", "title");
  e["lockupViewModel"]["metadata"]["lockupMetadataViewModel"]["title"] = "not an object";
  json f = lockup("KKKKKKKKKKK", "title");
  f["lockupViewModel"]["contentId"] = 12345678901LL;
  json g = lockup("LLLLLLLLLLL", "title");
  g["lockupViewModel"].erase("metadata");
  const std::string p = page(results({e, f, g}).dump());
  expectVideos(parseYouTube(p, kThumbs),
               {video("JJJJJJJJJJJ", "", "3:45"), video("LLLLLLLLLLL", "", "3:45")});
}

TEST(ParseYouTube, RendererEntries) {
  json emptyRuns = renderer("MMMMMMMMMMM", "x", "1:00");
  emptyRuns["videoRenderer"]["title"]["runs"] = json::array();
  json scalarRun = renderer("NNNNNNNNNNN", "x", "1:00");
  scalarRun["videoRenderer"]["title"]["runs"] = {"text", {{"text", "second"}}};
  json numberId = renderer("OOOOOOOOOOO", "x", "1:00");
  numberId["videoRenderer"]["videoId"] = 1;
  json noLength = renderer("PPPPPPPPPPP", "t", "");
  noLength["videoRenderer"].erase("lengthText");
  json lengthNotText = renderer("QQQQQQQQQQQ", "t", "");
  lengthNotText["videoRenderer"]["lengthText"]["simpleText"] = 61;
  const json badId = renderer("abc\"def<g>1", "t", "1:00");
  const std::string p =
      page(results({emptyRuns, scalarRun, numberId, badId, noLength, lengthNotText}).dump());
  const std::vector<Video> want = {video("MMMMMMMMMMM", "", "1:00"),
                                   video("NNNNNNNNNNN", "", "1:00"), video("PPPPPPPPPPP", "t", ""),
                                   video("QQQQQQQQQQQ", "t", "")};
  expectVideos(parseYouTube(p, kThumbs), want);
  expectVideos(parseOnFullTree(p), want);
}

TEST(ParseYouTube, DuplicatesAndTheLimitOfEight) {
  std::vector<json> items;
  items.push_back(lockup("id000000000", "first as lockup"));
  items.push_back(renderer("id000000000", "again as renderer", "9:99"));
  for (int i = 1; i <= 10; ++i) {
    const std::string id = "id" + std::string(8, '0') + std::to_string(i % 10);
    items.push_back(renderer(i == 10 ? "id000000009" : id, "v" + std::to_string(i),
                             "1:0" + std::to_string(i % 10)));
  }
  const auto videos = parseYouTube(page(results(items).dump()), kThumbs);
  ASSERT_EQ(videos.size(), 8u);
  EXPECT_EQ(videos[0].id, "id000000000");
  EXPECT_EQ(videos[0].title, "first as lockup");
  for (int i = 1; i < 8; ++i) EXPECT_EQ(videos[i].title, "v" + std::to_string(i));
}

TEST(ParseYouTube, ScanHonoursStringsAndEscapes) {
  const std::string entry = renderer("RRRRRRRRRRR", "ok", "2:00").dump();
  struct Case {
    const char* name;
    std::string object;
  } cases[] = {
      {"braces in strings", R"({"a":"}}}{","b":{"c":"{"},"items":[)" + entry + "]}"},
      {"escaped quote", R"({"a":"say \"}\" twice","items":[)" + entry + "]}"},
      {"string ending in an escaped backslash", R"({"a":"C:\\","b":"}","items":[)" + entry + "]}"},
      {"escaped backslash then quote inside", R"({"a":"x\\\"}","items":[)" + entry + "]}"},
      {"html escapes", R"({"a":"\u003c/script\u003e \u0026","items":[)" + entry + "]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Text after the object holds braces and quotes that must not matter.
    const std::string p = "ytInitialData = " + c.object + R"(; var x = "}"; {"more": 1})";
    ASSERT_EQ(std::string(initialDataSlice(p).value()), c.object);
    expectVideos(parseYouTube(p, kThumbs), {video("RRRRRRRRRRR", "ok", "2:00")});
  }
  // The first marker counts, and the first brace after it.
  const std::string two = "ytInitialData; x = 1; ytInitialData = {\"k\":" + entry + "}";
  EXPECT_EQ(std::string(initialDataSlice(two).value()), "{\"k\":" + entry + "}");
}

TEST(ParseYouTube, PagesWithoutAUsableObject) {
  const std::string entry = renderer("SSSSSSSSSSS", "t", "1:00").dump();
  const std::string cases[] = {
      "",
      "<html>no marker {\"videoRenderer\":" + entry + "}</html>",
      "var ytInitialData = null;",
      "var ytInitialData = {\"a\":[" + entry,                  // never closes
      "var ytInitialData = {\"a\":\"}",                        // cut inside a string
      "var ytInitialData = {\"a\":[" + entry + ",]};",         // invalid JSON
      "var ytInitialData = {\"a\":[" + entry + "] \"b\":1};",  // missing comma
      "var ytInitialData = {'a':[" + entry + "]};",            // not JSON quotes
      "var ytInitialData = {\"other\":[1,2,3]};",              // valid, no entries
  };
  for (const auto& p : cases) EXPECT_TRUE(parseYouTube(p, kThumbs).empty()) << p.substr(0, 60);
}

TEST(ParseYouTube, InvalidUtf8InATitleBecomesAReplacementCharacter) {
  const std::string p =
      "ytInitialData = {\"videoRenderer\":{\"videoId\":\"TTTTTTTTTTT\","
      "\"title\":{\"runs\":[{\"text\":\"a\xff"
      "b\"}]}}}";
  expectVideos(parseYouTube(p, kThumbs), {video("TTTTTTTTTTT",
                                                "a\xEF\xBF\xBD"
                                                "b",
                                                "")});
}

TEST(ParseYouTube, LoneSurrogateEscapesBecomeReplacementCharacters) {
  const std::string p =
      R"(ytInitialData = {"a":"\\ud800","videoRenderer":{"videoId":"ZZZZZZZZZZZ",)"
      R"("title":{"runs":[{"text":"a\ud800b\udc00c\ud83d\ude00"}]}}})";
  // The escaped backslash before "ud800" is text, not an escape, and stays as it is.
  expectVideos(parseYouTube(p, kThumbs), {video("ZZZZZZZZZZZ",
                                                "a\xEF\xBF\xBD"
                                                "b\xEF\xBF\xBD"
                                                "c\xF0\x9F\x98\x80",
                                                "")});
}

std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ParseYouTube, LongTitlesAreCutAtAWholeCharacter) {
  // Titles are counted in characters: a two-byte letter and a four-byte emoji are one each.
  const std::string arabic300 = repeat("ب", 300);
  const std::string mixed300 = repeat("a\xF0\x9F\x98\x80", 150);
  struct Case {
    std::string title, want;
  } cases[] = {
      {std::string(1 << 20, 'x'), std::string(300, 'x')},
      {std::string(300, 'x'), std::string(300, 'x')},
      {std::string(301, 'x'), std::string(300, 'x')},
      {arabic300, arabic300},
      {arabic300 + "ب", arabic300},
      {mixed300 + "\xF0\x9F\x98\x80", mixed300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title.size());
    expectVideos(
        parseYouTube(page(results({renderer("UUUUUUUUUUU", c.title, "1:00")}).dump()), kThumbs),
        {video("UUUUUUUUUUU", c.want, "1:00")});
    expectVideos(parseYouTube(page(results({lockup("VVVVVVVVVVV", c.title)}).dump()), kThumbs),
                 {video("VVVVVVVVVVV", c.want, "3:45")});
  }
}

std::string nested(std::size_t depth, const std::string& inner) {
  std::string s;
  for (std::size_t i = 0; i < depth; ++i) s += i % 2 ? "[" : "{\"k\":";
  s += inner;
  for (std::size_t i = depth; i-- > 0;) s += i % 2 ? "]" : "}";
  return s;
}

TEST(ParseYouTube, DeepNestingYieldsNoVideosAndNoCrash) {
  const std::string entry = renderer("VVVVVVVVVVV", "deep", "1:00").dump();
  // Reasonably deep: still found.
  expectVideos(parseYouTube("ytInitialData = " + nested(200, entry), kThumbs),
               {video("VVVVVVVVVVV", "deep", "1:00")});
  // Beyond the bound, and far beyond it: nothing, and no stack overflow.
  EXPECT_TRUE(parseYouTube("ytInitialData = " + nested(kMaxJsonDepth + 2, entry), kThumbs).empty());
  EXPECT_TRUE(parseYouTube("ytInitialData = " + nested(200000, entry), kThumbs).empty());
}

TEST(ParseYouTube, WalksHandleDeepTreesWithoutRecursion) {
  // A tree built in memory, deeper than any recursive walk could go on a thread's stack.
  json tree = renderer("WWWWWWWWWWW", "t", "1:00");
  for (int i = 0; i < 100000; ++i) {
    json outer = json::array();
    outer.push_back(std::move(tree));
    tree = std::move(outer);
  }
  std::vector<Video> out;
  walkVideos(tree, out, kThumbs);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].id, "WWWWWWWWWWW");
  EXPECT_EQ(firstDuration(tree), "");
}

// Random trees over the member names the walks care about, in odd places and of odd kinds:
// the pruned tree must give exactly what the complete tree gives.
class TreeMaker {
 public:
  explicit TreeMaker(unsigned seed) : rng_(seed) {}

  json value(int depth) {
    const int pick = roll(depth > 6 ? 5 : 12);
    if (pick < 4) return scalar();
    if (pick < 7) return object(depth + 1);
    if (pick < 10) return array(depth + 1);
    json entry =
        pick == 10 ? lockup(id(), "t" + std::to_string(roll(9)), badges())
                   : renderer(id(), "r" + std::to_string(roll(9)), "1:0" + std::to_string(roll(9)));
    for (int n = roll(4); n > 0; --n) mutate(entry, depth + 1);
    return entry;
  }

 private:
  std::mt19937 rng_;
  int roll(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  std::string id() {
    static const char* ids[] = {"AAAAAAAAAAA", "BBBBBBBBBBB", "CCCCCCCCCCC", "DDDDDDDDDDD",
                                "EEEEEEEEEEE", "FFFFFFFFFFF", "GGGGGGGGGG",  "HHHHHHHHHHHH"};
    return ids[roll(8)];
  }

  std::vector<json> badges() {
    std::vector<json> b;
    for (int n = roll(3); n > 0; --n)
      b.push_back(roll(2) ? json("1:2" + std::to_string(roll(9))) : json("4K"));
    return b;
  }

  // Replaces, removes or adds one member somewhere in the entry.
  void mutate(json& node, int depth) {
    json* at = &node;
    while ((at->is_object() || at->is_array()) && !at->empty() && roll(3) != 0) {
      auto it = at->begin();
      std::advance(it, roll(static_cast<int>(at->size())));
      at = &*it;
    }
    if (at->is_object() && roll(2)) {
      static const char* names[] = {"videoRenderer",
                                    "lockupViewModel",
                                    "thumbnailBadgeViewModel",
                                    "runs",
                                    "title",
                                    "text",
                                    "x"};
      (*at)[names[roll(7)]] = value(depth);
    } else if (at->is_array() && roll(2)) {
      at->insert(at->begin(), value(depth));
    } else {
      *at = value(depth);
    }
  }

  json scalar() {
    static const std::vector<json> pool = {"ABCDEFGHIJK",
                                           "abcdefghijk",
                                           "short",
                                           "1:23",
                                           "4K",
                                           "VIDEO",
                                           "LOCKUP_CONTENT_TYPE_VIDEO",
                                           "PLAYLIST",
                                           7,
                                           2.5,
                                           true,
                                           nullptr,
                                           "",
                                           "0:59"};
    return pool[static_cast<std::size_t>(roll(static_cast<int>(pool.size())))];
  }

  json object(int depth) {
    static const char* names[] = {"lockupViewModel",
                                  "videoRenderer",
                                  "thumbnailBadgeViewModel",
                                  "contentId",
                                  "contentType",
                                  "metadata",
                                  "lockupMetadataViewModel",
                                  "title",
                                  "content",
                                  "videoId",
                                  "runs",
                                  "text",
                                  "lengthText",
                                  "simpleText",
                                  "other",
                                  "zzz",
                                  "aaa"};
    json o = json::object();
    const int n = roll(5);
    for (int i = 0; i < n; ++i) o[names[roll(17)]] = value(depth);
    return o;
  }

  json array(int depth) {
    json a = json::array();
    const int n = roll(4);
    for (int i = 0; i < n; ++i) a.push_back(value(depth));
    return a;
  }
};

TEST(ParseYouTube, PrunedTreeMatchesTheCompleteTree) {
  int withVideos = 0;
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    TreeMaker maker(seed);
    json root = json::object();
    for (int i = 0; i < 4; ++i) root["r" + std::to_string(i)] = maker.value(0);
    const std::string p = page(root.dump());
    const auto want = parseOnFullTree(p);
    withVideos += !want.empty();
    SCOPED_TRACE(seed);
    expectVideos(parseYouTube(p, kThumbs), want);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(withVideos, 100);  // the generator does reach the interesting shapes
}

TEST(ParseYouTube, DuplicateMembersResolveAsTheCompleteTreeDoes) {
  // The later of two same-named members wins, even when the later one is dropped.
  const std::string objects[] = {
      R"({"videoRenderer":{"videoId":"XXXXXXXXXXX","videoId":5}})",
      R"({"videoRenderer":{"videoId":5,"videoId":"XXXXXXXXXXX"}})",
      R"({"videoRenderer":{"videoId":"XXXXXXXXXXX"},"videoRenderer":"gone"})",
      R"({"videoRenderer":{"videoId":"XXXXXXXXXXX","lengthText":{"simpleText":"1:00"},"lengthText":{}}})",
      R"({"lockupViewModel":{"contentId":"YYYYYYYYYYY","contentType":"VIDEO","a":{"thumbnailBadgeViewModel":{"text":"1:00","text":"x"}}}})",
  };
  for (const auto& o : objects) {
    const std::string p = "ytInitialData = " + o;
    SCOPED_TRACE(o);
    expectVideos(parseYouTube(p, kThumbs), parseOnFullTree(p));
  }
}

}  // namespace
}  // namespace yaro
