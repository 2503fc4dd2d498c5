// The speech cache's file and its disk side: the format, what a damaged file does, the bound,
// the age, which texts reach the disk, and the background fetching of the fixed sentences.
#include "services/speech_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/platform.h"
#include "platform/secret_store.h"
#include "services/tts_cache.h"
#include "support/counting_voice.h"
#include "support/test_env.h"

namespace yaro {
namespace {

using namespace std::chrono_literals;

std::string audioOf(char c, std::size_t n = 600) { return std::string(n, c); }

TEST(SpeechFile, RoundTripKeepsTextAudioTimeAndOrder) {
  const std::vector<KeptSpeech> in = {{"وقفت الأغنية يا دابيل.", audioOf('a'), 1797508800},
                                      {"كتمت الصوت.", std::string("\0\xff\x01", 3), 1},
                                      {"x", audioOf('c', 4 << 20), -5}};
  const auto out = decodeSpeechFile(encodeSpeechFile(in));
  ASSERT_TRUE(out.ok()) << out.error();
  ASSERT_EQ(out.value().size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(out.value()[i].text, in[i].text);
    EXPECT_EQ(out.value()[i].audio, in[i].audio);
    EXPECT_EQ(out.value()[i].storedAt, in[i].storedAt);
  }
  EXPECT_TRUE(decodeSpeechFile(encodeSpeechFile({})).ok());
  EXPECT_EQ(encodeSpeechFile(in).size(), kSpeechFileHeader + speechFileCost(in[0]) +
                                             speechFileCost(in[1]) + speechFileCost(in[2]));
}

TEST(SpeechFile, AnyDamageSetsTheWholeFileAside) {
  const std::string good =
      encodeSpeechFile({{"عليت الصوت.", audioOf('a'), 100}, {"وطيت الصوت.", audioOf('b'), 200}});
  const std::size_t firstText = kSpeechFileHeader + kSpeechEntryHeader;
  auto with = [&](std::size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  auto le32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"empty", "", "not a speech cache"},
      {"another program's file", "ID3\x04" + audioOf('z'), "not a speech cache"},
      {"a JSON file", R"({"due":1})", "not a speech cache"},
      {"a later version", with(8, le32(2)), "version 2"},
      {"cut in the header", good.substr(0, 12), "cut short"},
      {"cut in an entry's header", good.substr(0, kSpeechFileHeader + 10), "cut short"},
      {"cut in the text", good.substr(0, firstText + 3), "cut short"},
      {"cut in the last audio", good.substr(0, good.size() - 1), "cut short"},
      {"a count larger than the file", with(12, le32(1000000)), "cut short"},
      {"bytes after the last entry", good + "x", "bytes after the last entry"},
      {"a text longer than any sentence", with(kSpeechFileHeader + 8, le32(5000)),
       "entry 0 has a length out of range"},
      {"an empty audio", with(kSpeechFileHeader + 12, le32(0)),
       "entry 0 has a length out of range"},
      {"an audio of 4 GiB", with(kSpeechFileHeader + 12, le32(0xffffffff)),
       "entry 0 has a length out of range"},
      {"a changed audio byte", with(firstText + 20, "X"), "entry 0 does not match its hash"},
      {"a changed text byte", with(firstText, "Z"), "entry 0 does not match its hash"},
      {"a changed last byte", with(good.size() - 1, "Q"), "entry 1 does not match its hash"},
  };
  for (const Case& c : cases) {
    const auto got = decodeSpeechFile(c.bytes);
    ASSERT_FALSE(got.ok()) << c.what;
    EXPECT_EQ(got.error(), c.why) << c.what;
  }
}

using testing::CountingVoice;

const std::vector<std::string> kFixed = {"عليت الصوت.", "وطيت الصوت.", "كتمت الصوت.",
                                         "قفلت الشاشة."};
const std::string kChat = "القمر بيبعد عن الأرض حوالي 4 سنتي في السنة.";

struct Shelf : ::testing::Test {
  TempDir dir;
  std::string path = platform::joinPath({platform::fromPath(dir.path), "speech_cache.bin"});
  std::int64_t wall = 1797508800;
  std::chrono::steady_clock::time_point mono{};
  std::vector<std::string> logged;
  std::mutex logMu;
  CountingVoice voice;

  Shelf() {
    for (const std::string& t : kFixed) voice.audio[t] = audioOf(static_cast<char>('a' + t.size()));
    voice.audio[kChat] = audioOf('q');
  }
  std::unique_ptr<SpeechCache> start(std::size_t maxBytes = kSpeechCacheBytes,
                                     std::vector<std::string> fixed = kFixed) {
    SpeechShelf shelf{path, std::move(fixed), [this] { return wall; }, [] { return false; },
                      [this](const std::string& line) {
                        std::lock_guard lock(logMu);
                        logged.push_back(line);
                      }};
    return std::make_unique<SpeechCache>(
        voice.fetch(), [this] { return mono; }, maxBytes, kSpeechCacheLifetime, std::move(shelf));
  }
  std::vector<KeptSpeech> onDisk() {
    const auto bytes = platform::readSecretFile(path);
    if (!bytes) return {};
    auto got = decodeSpeechFile(*bytes);
    EXPECT_TRUE(got.ok()) << got.error();
    return got.ok() ? got.value() : std::vector<KeptSpeech>{};
  }
};

TEST_F(Shelf, ARestartServesTheFixedSentencesFromDiskAndAsksAgainForTheRest) {
  {
    auto cache = start();
    ASSERT_TRUE(cache->get(kChat).ok());
    cache->waitWarm();  // the first synthesis fetched the four fixed sentences ahead
    EXPECT_EQ(voice.total(), 5);
  }
  std::vector<std::string> kept;
  for (const KeptSpeech& k : onDisk()) kept.push_back(k.text);
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> fixed = kFixed;
  std::sort(fixed.begin(), fixed.end());
  EXPECT_EQ(kept, fixed) << "only the fixed sentences, never the chat reply";

  auto again = start();
  for (const std::string& t : kFixed) EXPECT_EQ(again->get(t).value(), voice.audio[t]);
  EXPECT_EQ(voice.total(), 5);
  EXPECT_EQ(again->get(kChat).value(), voice.audio[kChat]);
  again->waitWarm();
  EXPECT_EQ(voice.calls[kChat], 2);
  EXPECT_TRUE(logged.empty());
}

TEST_F(Shelf, ServedFromDiskIsNoSynthesisAndStartsNoFetching) {
  {
    auto cache = start();
    ASSERT_TRUE(cache->get(kFixed[0]).ok());
    cache->waitWarm();
  }
  std::filesystem::remove(platform::toPath(path));
  voice.audio.erase(kFixed[2]);  // the voice now fails on the third
  {
    auto cache = start();  // deleted: every sentence is asked for again, nothing else changes
    ASSERT_TRUE(cache->get(kFixed[0]).ok());
    cache->waitWarm();
  }
  EXPECT_EQ(voice.calls[kFixed[0]], 2);
  EXPECT_EQ(voice.calls[kFixed[1]], 2);
  EXPECT_EQ(voice.calls[kFixed[2]], 2) << "the failure is asked once";
  EXPECT_EQ(voice.calls[kFixed[3]], 1) << "and stops the fetching ahead";
  EXPECT_EQ(logged,
            std::vector<std::string>{"speech cache: fetching ahead stopped: tts status 404"});

  auto cache = start();
  EXPECT_TRUE(cache->get(kFixed[1]).ok());
  EXPECT_EQ(voice.calls[kFixed[1]], 2) << "from disk";
  cache->waitWarm();
  EXPECT_EQ(voice.total(), 7) << "a disk hit is not a synthesis";
}

TEST_F(Shelf, ADamagedOrForeignFileIsIgnoredAndReplaced) {
  for (const std::string& bytes :
       {std::string("MZ\x90\x00 not ours", 13),
        encodeSpeechFile({{kFixed[0], "short", wall}}).substr(0, 30), std::string(64, '\0')}) {
    ASSERT_TRUE(platform::writeFileAtomic(path, bytes).ok());
    logged.clear();
    auto cache = start();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("speech cache: " + path + " set aside: ", 0), 0u) << logged[0];
    EXPECT_EQ(cache->entries(), 0u);
    EXPECT_TRUE(onDisk().empty()) << "replaced by an empty file of ours";
  }
  // A file of ours whose texts are no longer fixed sentences (a newer or older build, or a
  // file written by hand): those entries are not served.
  ASSERT_TRUE(
      platform::writeFileAtomic(path, encodeSpeechFile({{kChat, audioOf('z'), wall}})).ok());
  auto cache = start();
  EXPECT_EQ(cache->get(kChat).value(), voice.audio[kChat]);
  cache->waitWarm();
  EXPECT_EQ(voice.calls[kChat], 1);
}

TEST_F(Shelf, EntriesOlderThanADayOrFromTheFutureAreAskedAgain) {
  ASSERT_TRUE(
      platform::writeFileAtomic(
          path, encodeSpeechFile({{kFixed[0], audioOf('x'), wall - std::int64_t{24} * 3600 + 1},
                                  {kFixed[1], audioOf('y'), wall - std::int64_t{24} * 3600},
                                  {kFixed[2], audioOf('w'), wall + 600}}))
          .ok());
  auto cache = start();
  EXPECT_EQ(cache->get(kFixed[0]).value(), audioOf('x')) << "a second short of a day";
  EXPECT_EQ(cache->get(kFixed[1]).value(), voice.audio[kFixed[1]]);
  EXPECT_EQ(cache->get(kFixed[2]).value(), voice.audio[kFixed[2]]);
  cache->waitWarm();
  // The one loaded keeps its age: a second later it is a day old.
  mono += 1s;
  EXPECT_EQ(cache->get(kFixed[0]).value(), voice.audio[kFixed[0]]);
}

TEST_F(Shelf, TheFileNeverGrowsPastItsBound) {
  // Forty fixed sentences of 1000 bytes of audio each into a bound of 16 KiB.
  std::vector<std::string> many;
  for (int i = 0; i < 40; ++i) {
    many.push_back("جملة رقم " + std::to_string(i) + ".");
    voice.audio[many.back()] = audioOf('m', 1000);
  }
  constexpr std::size_t kBound = 16 << 10;
  {
    auto cache = start(kBound, many);
    for (const std::string& t : many) {
      ASSERT_TRUE(cache->get(t).ok());
      EXPECT_LE(std::filesystem::file_size(platform::toPath(path)), kBound);
    }
    cache->waitWarm();
  }
  const auto kept = onDisk();
  EXPECT_GE(kept.size(), 10u);
  EXPECT_LE(encodeSpeechFile(kept).size(), kBound);
  // A file larger than the bound (from a build with a larger one) is set aside unread.
  ASSERT_TRUE(platform::writeFileAtomic(path, std::string(kBound + 1, 'x')).ok());
  auto cache = start(kBound, many);
  EXPECT_EQ(cache->entries(), 0u);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("larger than 16384 bytes"), std::string::npos);
}

TEST_F(Shelf, TheFetchingAheadStopsAtTheQuit) {
  // A voice that holds the fetching ahead until released: the quit comes while one waits.
  std::mutex mu;
  std::condition_variable cv;
  bool released = false;
  int asked = 0;
  std::atomic<bool> quitting{false};
  SpeechShelf shelf{path, kFixed, [this] { return wall; }, [&] { return quitting.load(); }, {}};
  {
    SpeechCache cache(
        [&](const std::string& text) -> Result<std::string> {
          std::unique_lock lock(mu);
          ++asked;
          cv.notify_all();
          if (text != kChat) cv.wait(lock, [&] { return released; });
          return success(audioOf('v'));
        },
        [this] { return mono; }, kSpeechCacheBytes, kSpeechCacheLifetime, shelf);
    ASSERT_TRUE(cache.get(kChat).ok());
    {
      std::unique_lock lock(mu);
      cv.wait(lock, [&] { return asked == 2; });
      quitting = true;
      released = true;
    }
    cv.notify_all();
    cache.waitWarm();  // the one under way ends and no other is asked for
  }
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace yaro
