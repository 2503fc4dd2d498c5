#include "services/tts.h"

#include <gtest/gtest.h>

#include "api/app.h"
#include "api/tts_handler.h"
#include "http/json_reply.h"
#include "services/tts_cache.h"
#include "support/loopback_server.h"

namespace yaro {
namespace {

const std::string kBase =
    "http://tts.test/translate_tts?ie=UTF-8&client=tw-ob&tl=ar&ttsspeed=0.92&q=";

std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(TtsUrl, TrimCutAndEscape) {
  struct Case {
    std::string text, q;
  } cases[] = {
      {"  صباح الخير \n", "%D8%B5%D8%A8%D8%A7%D8%AD+%D8%A7%D9%84%D8%AE%D9%8A%D8%B1"},
      {repeat("a", 300), repeat("a", 190)},
      {repeat("ب", 191), repeat("%D8%A8", 190)},
      {repeat("a", 189) + "\xff\xfe", repeat("a", 189) + "%EF%BF%BD"},  // one byte, one character
      {"a/b?c&d=e", "a%2Fb%3Fc%26d%3De"},
  };
  for (const auto& c : cases) EXPECT_EQ(ttsUrl("http://tts.test", c.text), kBase + c.q);
}

// What the voice answers and whether it is played and kept, over the real client: only whole
// audio bodies; an error page sent with 200, or a body past the limit, is a failure the cache
// asks again.
TEST(SpeechChunks, CutAsThePageCutsSoTheCacheHoldsWhatThePageAsksFor) {
  const std::string a95 = std::string(94, 'a') + ".";  // 95 units
  const std::string longPart(170, 'b');
  struct Case {
    std::string text;
    std::vector<std::string> chunks;
  };
  const std::vector<Case> cases = {
      {"وقفت الأغنية يا دابيل.", {"وقفت الأغنية يا دابيل."}},
      // the spaces after a mark go, the pieces join while they fit
      {"تحت أمرك يا دابيل، تصبح على خير.", {"تحت أمرك يا دابيل،تصبح على خير."}},
      {"  a:  b!\n c؟ d  ", {"a:b!c؟d"}},  // a line end after a mark is white space
      {"a. ", {"a."}},
      // 95 + 95 units do not fit in 165: two chunks
      {a95 + " " + a95, {a95, a95}},
      // a piece longer than the limit is a chunk of its own
      {"x. " + longPart + ". y.", {"x.", longPart + ".", "y."}},
      {"   ", {"   "}},
  };
  for (const Case& c : cases) EXPECT_EQ(speechChunks(c.text), c.chunks) << c.text;
}

TEST(GoogleTTS, OnlyWholeAudioIsPlayedAndKept) {
  const std::string audio(800, 'm');
  struct Case {
    const char* name;
    std::string response;
    bool ok;
  } cases[] = {
      {"mp3", testing::httpResponse(200, audio, "Content-Type: audio/mpeg\r\n"), true},
      {"type with parameters",
       testing::httpResponse(200, audio, "Content-Type: Audio/MPEG; charset=binary\r\n"), true},
      {"an error page sent with 200",
       testing::httpResponse(200, "<html>" + std::string(608, 'x'),
                             "Content-Type: text/html; charset=UTF-8\r\n"),
       false},
      {"no type", testing::httpResponse(200, audio), false},
      {"bare audio/", testing::httpResponse(200, audio, "Content-Type: audio/\r\n"), false},
      {"longer than the limit",
       testing::httpResponse(200, std::string((4 << 20) + 1000, 'y'),
                             "Content-Type: audio/mpeg\r\n"),
       false},
      {"exactly the limit",
       testing::httpResponse(200, std::string(4 << 20, 'y'), "Content-Type: audio/mpeg\r\n"), true},
  };
  for (const auto& c : cases) {
    testing::LoopbackServer voice([&c](const testing::SeenRequest&) { return c.response; });
    SpeechCache cache(
        [host = voice.origin()](const std::string& text) {
          return googleTTS(platform::httpFetch, host, text);
        },
        [] { return std::chrono::steady_clock::now(); });
    for (int i = 0; i < 2; ++i) EXPECT_EQ(cache.get("صباح الخير").ok(), c.ok) << c.name;
    EXPECT_EQ(voice.seen().size(), c.ok ? 1u : 2u) << c.name;  // a failure is not kept
    EXPECT_EQ(cache.entries(), c.ok ? 1u : 0u) << c.name;
  }
}

TEST(HandleTTS, BlankTextIsRefusedWithoutARequest) {
  App app;
  for (const char* query : {"", "text=", "text=+%20%09", "other=x", "text=%E3%80%80"}) {
    Request req;
    req.method = "GET";
    req.query = query;
    Reply reply;
    handleTTS(app, req, reply);
    EXPECT_EQ(reply.status, 400) << query;
    EXPECT_EQ(reply.body, "no text\n") << query;
    EXPECT_EQ(reply.get("Content-Type"), "text/plain; charset=utf-8");
  }
}

}  // namespace
}  // namespace yaro
