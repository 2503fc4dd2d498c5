#include <gtest/gtest.h>

#include "common/json_depth.h"
#include "http/json_reply.h"

namespace yaro {
namespace {

TEST(EncodeJSON, EscapesAndOrder) {
  ordered_json rec;
  rec["say"] = "<b>&</b>\u2028\u2029";
  rec["a"] = "x\"\\\n\x01";
  EXPECT_EQ(encodeJSON(rec),
            "{\"say\":\"\\u003cb\\u003e\\u0026\\u003c/b\\u003e\\u2028\\u2029\",\"a\":\"x\\\"\\\\\\n"
            "\\u0001\"}\n");
  nlohmann::json map;  // map replies list keys in ascending byte order
  map["z"] = 1;
  map["a"] = true;
  map["m"] = nlohmann::json::array({"x"});
  EXPECT_EQ(encodeJSON(map), "{\"a\":true,\"m\":[\"x\"],\"z\":1}\n");
  ordered_json bad;
  bad["t"] = std::string(
      "a\xFF"
      "b");
  EXPECT_EQ(encodeJSON(bad), "{\"t\":\"a\uFFFDb\"}\n");
}

TEST(WriteJSON, OkReplyBytesAndHeaders) {
  Reply r;
  r.set("Content-Type", "text/html");
  writeOK(r);
  EXPECT_EQ(r.body, "{\"ok\":true}\n");
  EXPECT_EQ(r.body.size(), 12u);
  EXPECT_EQ(r.get("content-type"), "application/json; charset=utf-8");
  EXPECT_EQ(r.status, 200);
}

TEST(ErrorReply, PlainTextWithNosniff) {
  Reply r;
  r.set("Cache-Control", "no-store");
  r.set("Content-Length", "99");
  errorReply(r, "bad url", 400);
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.body, "bad url\n");
  EXPECT_EQ(r.get("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(r.get("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(r.get("Cache-Control"), "no-store");
  EXPECT_EQ(r.get("Content-Length"), "");
}

TEST(DecodeLenient, Table) {
  struct Case {
    std::string body;
    bool ok;
    std::string text;
    bool yes;
  } cases[] = {
      {R"({"text":"hi"})", true, "hi", false},
      {R"({"TEXT":"hi"})", true, "hi", false},
      {R"({"Text":"a","text":"b"})", true, "b", false},
      {R"({"text":"a","TEXT":"b"})", true, "b", false},  // the later one wins
      {R"({"text":"a","TEXT":"b","text":"c"})", true, "c", false},
      {R"({"text":null})", true, "", false},
      {"null", true, "", false},
      {R"({"other":[1,{"x":2}],"text":"t"})", true, "t", false},
      {R"({"yes":true,"text":"t"})", true, "t", true},
      {R"({"YES":false})", true, "", false},
      {"", false, "", false},
      {"   ", false, "", false},
      {"[]", false, "", false},
      {"\"text\"", false, "", false},
      {"42", false, "", false},
      {R"({"text":1})", false, "", false},
      {R"({"text":{"a":1}})", false, "", false},
      {R"({"text":["a"]})", false, "", false},
      {R"({"yes":"true"})", false, "", false},
      {R"({"text":"a"} x)", false, "", false},
      {R"({"text":"a"}  )", true, "a", false},
      {R"({"text":"a")", false, "", false},
      {"{\"text\":\"a\xFF\"}", true, "a\uFFFD", false},
      // Nesting: up to the bound a deep member is skipped like any other; past it the body
      // fails as a whole, before anything is copied.
      {R"({"x":)" + std::string(511, '[') + std::string(511, ']') + R"(,"text":"t"})", true, "t",
       false},
      {R"({"x":)" + std::string(512, '[') + std::string(512, ']') + R"(,"text":"t"})", false, "",
       false},
      {R"({"text":)" + std::string(30000, '[') + std::string(30000, ']') + "}", false, "", false},
      {R"({"text":)" + std::string(30000, '[') + "}", false, "", false},
      {R"({"text":"[[{{)" + std::string(1000, '[') + R"("})", true, "[[{{" + std::string(1000, '['),
       false},
      {R"({"text":"\"[)" + std::string(1000, '{') + R"("})", true, "\"[" + std::string(1000, '{'),
       false},
  };
  for (const auto& c : cases) {
    std::string text;
    bool yes = false;
    EXPECT_EQ(decodeLenient(c.body, {{"text", &text}, {"yes", &yes}}), c.ok) << c.body;
    if (c.ok) {
      EXPECT_EQ(text, c.text) << c.body;
      EXPECT_EQ(yes, c.yes) << c.body;
    }
  }
}

TEST(DecodeLenient, OptionalTextTellsAbsentFromEmpty) {
  struct Case {
    std::string body;
    bool ok;
    std::optional<std::string> key;
  } cases[] = {
      {"{}", true, std::nullopt},
      {R"({"other":"x"})", true, std::nullopt},
      {R"({"key":null})", true, std::nullopt},
      {"null", true, std::nullopt},
      {R"({"key":""})", true, ""},
      {R"({"KEY":"abc"})", true, "abc"},
      {R"({"key":5})", false, std::nullopt},
  };
  for (const auto& c : cases) {
    std::optional<std::string> key;
    EXPECT_EQ(decodeLenient(c.body, {{"key", &key}}), c.ok) << c.body;
    EXPECT_EQ(key, c.key) << c.body;
  }
}

TEST(JsonDepth, CountsBracketsOutsideStringsUpToTheFirstValue) {
  struct Case {
    std::string text;
    std::size_t limit;
    bool within;
  } cases[] = {
      {"", 0, true},
      {"5", 0, true},
      {"[]", 0, false},
      {"[]", 1, true},
      {"[{}]", 1, false},
      {R"({"a":[{"b":[]}]})", 4, true},
      {R"({"a":[{"b":[]}]})", 3, false},
      {R"(["[[[[", "{{{{"])", 1, true},         // brackets inside strings do not count
      {R"(["\"[[[[", "\\", []])", 2, true},     // escaped quotes and backslashes
      {R"(["\"[[[[", "\\", []])", 1, false},    // the string ended: "[]" counts
      {"[]" + std::string(100, '['), 1, true},  // what follows the first value is not read
      {"]]]]]][[", 2, true},                    // stray closers count as nothing
      {"]]]]]][[[", 2, false},
      {std::string(kMaxJsonDepth, '['), kMaxJsonDepth, true},
      {std::string(kMaxJsonDepth + 1, '['), kMaxJsonDepth, false},
      {std::string(kMaxJsonDepth + 1, '{'), kMaxJsonDepth, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(jsonDepthWithin(c.text, c.limit), c.within) << c.text.substr(0, 40) << " " << c.limit;
}

// The same scan tells where the first value closes (the results page's embedded object).
TEST(JsonDepth, TheScanEndsJustPastTheFirstValuesCloser) {
  using Outcome = JsonNesting::Outcome;
  struct Case {
    std::string text;
    Outcome outcome;
    std::size_t end;
  } cases[] = {
      {R"({"a":[1,{"b":"}]"}]} tail})", Outcome::closed, 20},
      {R"(]} {"k":"\\"} ])", Outcome::closed, 13},  // stray closers first; escaped backslash
      {R"({"a":"\"}"} x)", Outcome::closed, 11},
      {R"({"a":[)", Outcome::unclosed, 0},
      {R"({"a":"}})", Outcome::unclosed, 0},  // the closers are inside an unended string
      {"no value", Outcome::unclosed, 0},
  };
  for (const auto& c : cases) {
    const JsonNesting n = scanJsonNesting(c.text);
    EXPECT_EQ(n.outcome, c.outcome) << c.text;
    EXPECT_EQ(n.end, c.end) << c.text;
  }
  EXPECT_EQ(scanJsonNesting("[[[]]]", 2).outcome, Outcome::tooDeep);
  EXPECT_EQ(scanJsonNesting("[[]]", 2).end, 4u);
}

TEST(ReadJSONBody, CutBodyFailsAndReadsOnlyTheLimit) {
  const std::string big = "{\"url\":\"https://x/" + std::string(20000, 'a') + "\"}";
  std::size_t asked = 0;
  Request req;
  req.readBody = [&](std::size_t limit) {
    asked = limit;
    return big.substr(0, limit);
  };
  std::string url;
  EXPECT_FALSE(readJSONBody(req, kSmallBodyLimit, {{"url", &url}}));
  EXPECT_EQ(asked, 16384u);
}

}  // namespace
}  // namespace yaro
