#include "services/tts_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/http_client.h"
#include "services/tts.h"
#include "support/counting_voice.h"
#include "support/loopback_server.h"

namespace yaro {
namespace {

using namespace std::chrono_literals;
using Time = std::chrono::steady_clock::time_point;

using testing::CountingVoice;

struct ManualClock {
  Time now{};
  MonoClock fn() {
    return [this] { return now; };
  }
};

TEST(SpeechCache, RepeatedTextIsAnsweredFromMemoryAndOthersStillAsk) {
  CountingVoice voice;
  voice.audio = {{"وقفت الأغنية يا دابيل.", "MP3-a"}, {"فتحتلك الموقع يا دابيل.", "MP3-b"}};
  ManualClock clock;
  SpeechCache cache(voice.fetch(), clock.fn());

  for (int round = 0; round < 3; ++round) {
    auto a = cache.get("وقفت الأغنية يا دابيل.");
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.value(), "MP3-a");
  }
  EXPECT_EQ(voice.calls["وقفت الأغنية يا دابيل."], 1);

  // exact text: a different sentence, or the same one with another mark, is asked for itself
  EXPECT_EQ(cache.get("فتحتلك الموقع يا دابيل.").value(), "MP3-b");
  EXPECT_FALSE(cache.get("وقفت الأغنية يا دابيل").ok());
  EXPECT_EQ(voice.calls["فتحتلك الموقع يا دابيل."], 1);
  EXPECT_EQ(voice.calls["وقفت الأغنية يا دابيل"], 1);
  EXPECT_EQ(cache.entries(), 2u);
  const std::size_t charged = std::string("وقفت الأغنية يا دابيل.").size() + 5 +
                              std::string("فتحتلك الموقع يا دابيل.").size() + 5;
  EXPECT_EQ(cache.bytes(), charged);
}

TEST(SpeechCache, ErrorsAreNeverKept) {
  CountingVoice voice;
  voice.failing = {{"أهلاً", "tts status 503"}};
  ManualClock clock;
  SpeechCache cache(voice.fetch(), clock.fn());

  for (int i = 0; i < 2; ++i) {
    auto r = cache.get("أهلاً");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "tts status 503");
  }
  EXPECT_EQ(voice.calls["أهلاً"], 2);
  EXPECT_EQ(cache.entries(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);

  // the voice recovers: the next request asks again and that answer is kept
  voice.failing.clear();
  voice.audio["أهلاً"] = "MP3";
  EXPECT_EQ(cache.get("أهلاً").value(), "MP3");
  EXPECT_EQ(cache.get("أهلاً").value(), "MP3");
  EXPECT_EQ(voice.calls["أهلاً"], 3);

  // a fetch that throws settles as an error and leaves nothing behind
  SpeechCache throwing(
      [](const std::string&) -> Result<std::string> { throw std::runtime_error("x"); }, clock.fn());
  EXPECT_FALSE(throwing.get("a").ok());
  EXPECT_FALSE(throwing.get("a").ok());
  EXPECT_EQ(throwing.entries(), 0u);
}

TEST(SpeechCache, EntriesExpireADayAfterTheirSynthesisWhetherUsedOrNot) {
  CountingVoice voice;
  voice.audio = {{"a", "MP3-a"}, {"b", "MP3-b"}};
  ManualClock clock;
  SpeechCache cache(voice.fetch(), clock.fn());

  ASSERT_TRUE(cache.get("a").ok());
  clock.now += 12h;
  ASSERT_TRUE(cache.get("b").ok());
  clock.now += 12h - 1s;
  ASSERT_TRUE(cache.get("a").ok());  // used again just before its day ends: still kept
  EXPECT_EQ(voice.calls["a"], 1);
  clock.now += 1s;  // a day since "a" was made: asked again although it was just used
  ASSERT_TRUE(cache.get("a").ok());
  EXPECT_EQ(voice.calls["a"], 2);
  ASSERT_TRUE(cache.get("b").ok());
  EXPECT_EQ(voice.calls["b"], 1);

  // an old entry that nobody asks for again leaves when anything new is kept
  clock.now += 24h;
  voice.audio["c"] = "MP3-c";
  ASSERT_TRUE(cache.get("c").ok());
  EXPECT_EQ(cache.entries(), 1u);
  EXPECT_EQ(cache.bytes(), 1u + 5u);
}

TEST(SpeechCache, SixteenMebibytesAtMostLeastRecentlyUsedOutFirst) {
  // texts of one byte and audio one byte short of 4 MiB: four fill the bound exactly
  CountingVoice voice;
  const std::size_t audioSize = (std::size_t{4} << 20) - 1;
  for (const char* t : {"a", "b", "c", "d", "e"}) voice.audio[t] = std::string(audioSize, t[0]);
  ManualClock clock;
  SpeechCache cache(voice.fetch(), clock.fn());

  for (const char* t : {"a", "b", "c", "d"}) ASSERT_TRUE(cache.get(t).ok());
  EXPECT_EQ(cache.bytes(), kSpeechCacheBytes);
  EXPECT_EQ(cache.entries(), 4u);
  ASSERT_TRUE(cache.get("a").ok());  // "a" is used again: "b" is now the oldest in use
  ASSERT_TRUE(cache.get("e").ok());
  EXPECT_EQ(cache.entries(), 4u);
  EXPECT_EQ(cache.bytes(), kSpeechCacheBytes);

  for (const char* t : {"a", "c", "d", "e"}) ASSERT_TRUE(cache.get(t).ok());
  for (const char* t : {"a", "c", "d", "e"}) EXPECT_EQ(voice.calls[t], 1) << t;
  ASSERT_TRUE(cache.get("b").ok());
  EXPECT_EQ(voice.calls["b"], 2);

  // audio larger than the whole bound is passed on but never kept, and pushes nothing out
  SpeechCache small(voice.fetch(), clock.fn(), 10);
  voice.audio["x"] = "123456789";  // 1 + 9 = 10: fits exactly
  voice.audio["y"] = "1234567890";
  ASSERT_TRUE(small.get("x").ok());
  EXPECT_EQ(small.get("y").value(), "1234567890");
  EXPECT_EQ(small.entries(), 1u);
  ASSERT_TRUE(small.get("x").ok());
  EXPECT_EQ(voice.calls["x"], 1);
}

// Concurrent requests for one text through the real voice client against a loopback stand-in
// that holds its answer until every request has arrived at the cache.
TEST(SpeechCache, ConcurrentRequestsForOneTextMakeOneUpstreamRequest) {
  constexpr int kRequests = 6;
  std::mutex mu;
  std::condition_variable cv;
  int started = 0;
  bool failNext = true;
  testing::LoopbackServer voice([&](const testing::SeenRequest&) {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return started == kRequests; });
    // waiters reach the flight just after they start; give them that moment
    lock.unlock();
    std::this_thread::sleep_for(100ms);
    lock.lock();
    if (failNext) {
      failNext = false;
      return testing::httpResponse(503, "busy");
    }
    return testing::httpResponse(200, std::string(800, 'm'), "Content-Type: audio/mpeg\r\n");
  });
  ManualClock clock;
  SpeechCache cache([host = voice.origin()](
                        const std::string& t) { return googleTTS(platform::httpFetch, host, t); },
                    clock.fn());

  // round one: the voice fails, and every waiter gets that error; round two: it answers
  for (const bool expectOk : {false, true}) {
    {
      std::lock_guard lock(mu);
      started = 0;
    }
    std::vector<std::thread> threads;
    threads.reserve(kRequests);
    std::vector<std::string> got(kRequests);
    for (int i = 0; i < kRequests; ++i) {
      threads.emplace_back([&, i] {
        {
          std::lock_guard lock(mu);
          ++started;
        }
        cv.notify_all();
        auto r = cache.get("صباح الخير يا دابيل");
        got[i] = r.ok() ? r.value() : "error: " + r.error();
      });
    }
    for (auto& t : threads) t.join();
    for (const auto& g : got)
      EXPECT_EQ(g, expectOk ? std::string(800, 'm') : "error: tts status 503");
  }
  EXPECT_EQ(voice.seen().size(), 2u) << "one upstream request per round";
  EXPECT_EQ(cache.get("صباح الخير يا دابيل").value(), std::string(800, 'm'));
  EXPECT_EQ(voice.seen().size(), 2u);
}

}  // namespace
}  // namespace yaro
