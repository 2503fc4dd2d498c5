// The video search with the real client against a loopback stand-in and a clock the test moves.
#include "services/youtube.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/http_client.h"
#include "support/loopback_server.h"

namespace yaro {
namespace {

using Clock = std::chrono::steady_clock;

std::string resultsPage(const std::string& id, const std::string& title) {
  return "<script>var ytInitialData = {\"contents\":[{\"videoRenderer\":{\"videoId\":\"" + id +
         "\",\"title\":{\"runs\":[{\"text\":\"" + title + "\"}]}}}]};</script>";
}

struct Fixture {
  std::atomic<int> status{200};
  std::string body = resultsPage("AAAAAAAAAAA", "first");
  Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
  testing::LoopbackServer server{
      [this](const testing::SeenRequest&) { return testing::httpResponse(status, body); }};
  VideoSearch search{server.origin(), "https://thumbs.test", platform::httpFetch,
                     [this] { return now; }};

  std::size_t requests() { return server.seen().size(); }
};

TEST(VideoSearch, CacheLivesJustUnderTenMinutes) {
  Fixture f;
  ASSERT_TRUE(searchYouTube(f.search, "البحر").ok());
  EXPECT_EQ(f.requests(), 1u);
  f.now += std::chrono::seconds(599);
  auto r = searchYouTube(f.search, "  البحر\t");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().at(0).title, "first");
  EXPECT_EQ(f.requests(), 1u);       // a hit, also for the same text with surrounding space
  f.now += std::chrono::seconds(1);  // exactly 600 s old: stale
  f.body = resultsPage("BBBBBBBBBBB", "second");
  r = searchYouTube(f.search, "البحر");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().at(0).title, "second");
  EXPECT_EQ(f.requests(), 2u);
}

TEST(VideoSearch, CacheIsKeyedOnTheExactTrimmedText) {
  Fixture f;
  ASSERT_TRUE(searchYouTube(f.search, "Amr Diab").ok());
  ASSERT_TRUE(searchYouTube(f.search, "amr diab").ok());   // letter case differs
  ASSERT_TRUE(searchYouTube(f.search, "Amr  Diab").ok());  // inner spacing differs
  ASSERT_TRUE(searchYouTube(f.search, "Amr  Diab").ok());  // the last search is cached
  ASSERT_TRUE(searchYouTube(f.search, "Amr Diab").ok());   // only one entry is kept
  const auto seen = f.server.seen();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].target, "/results?hl=ar&gl=EG&search_query=Amr+Diab");
  EXPECT_EQ(seen[1].target, "/results?hl=ar&gl=EG&search_query=amr+diab");
  EXPECT_EQ(seen[2].target, "/results?hl=ar&gl=EG&search_query=Amr++Diab");
}

TEST(VideoSearch, EmptyQuerySearchesTheDefaultTextAndIsCachedUnderIt) {
  Fixture f;
  ASSERT_TRUE(searchYouTube(f.search, " \n ").ok());
  ASSERT_TRUE(searchYouTube(f.search, kDefaultSearchQuery).ok());
  const auto seen = f.server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target,
            "/results?hl=ar&gl=EG&search_query=%D8%A3%D8%BA%D8%A7%D9%86%D9%8A+%D8%B9%D8%B1%D8%A8%"
            "D9%8A%D8%A9+"
            "%D9%85%D8%B4%D9%87%D9%88%D8%B1%D8%A9");
}

TEST(VideoSearch, FailuresLeaveTheCacheAsItWas) {
  Fixture f;
  ASSERT_TRUE(searchYouTube(f.search, "one").ok());
  f.body = "<html>no data</html>";
  f.status = 500;
  auto r = searchYouTube(f.search, "two");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "no results parsed");
  // The stale entry for "one" is still there after the failure, and still answers.
  r = searchYouTube(f.search, "one");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().at(0).id, "AAAAAAAAAAA");
  EXPECT_EQ(f.requests(), 2u);
  // Past its lifetime a failed refresh keeps the old entry too; it is simply not used.
  f.now += std::chrono::seconds(700);
  EXPECT_FALSE(searchYouTube(f.search, "one").ok());
  f.status = 200;
  f.body = resultsPage("CCCCCCCCCCC", "third");
  EXPECT_EQ(searchYouTube(f.search, "one").value().at(0).id, "CCCCCCCCCCC");
}

TEST(VideoSearch, TransportErrorIsPassedOn) {
  std::string origin;
  {
    testing::LoopbackServer gone([](const testing::SeenRequest&) { return std::string(); });
    origin = gone.origin();
  }
  VideoSearch search(origin, "https://thumbs.test", platform::httpFetch, Clock::now);
  const auto r = searchYouTube(search, "x");
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error(), "no results parsed");
  EXPECT_FALSE(embeddable(search, "AAAAAAAAAAA") == false);  // unreachable: true
}

TEST(VideoSearch, EmbeddableOnlyOnStatus200) {
  std::atomic<int> status{200};
  testing::LoopbackServer server(
      [&](const testing::SeenRequest&) { return testing::httpResponse(status, "{}"); });
  VideoSearch search(server.origin(), "https://thumbs.test", platform::httpFetch, Clock::now);
  for (int s : {200, 401, 403, 404, 500, 204}) {
    status = s;
    EXPECT_EQ(embeddable(search, "a-b_c-d_e-f"), s == 200) << s;
  }
  EXPECT_EQ(server.seen().at(0).target,
            "/oembed?format=json&url=" + std::string("http%3A%2F%2F127.0.0.1%3A") +
                server.origin().substr(server.origin().rfind(':') + 1) +
                "%2Fwatch%3Fv%3Da-b_c-d_e-f");
}

}  // namespace
}  // namespace yaro
