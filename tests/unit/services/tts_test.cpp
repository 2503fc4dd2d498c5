#include "services/tts.h"

#include <gtest/gtest.h>

#include "api/app.h"
#include "api/tts_handler.h"
#include "http/json_reply.h"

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
