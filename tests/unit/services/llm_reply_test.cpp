#include "services/llm_reply.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "common/json_depth.h"
#include "common/utf8.h"
#include "core/cascade.h"
#include "http/http_types.h"
#include "services/persona.h"
#include "services/reply_json.h"

namespace yaro {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    out.push_back(text.substr(start, nl == std::string::npos ? nl : nl - start));
    if (nl == std::string::npos) return out;
    start = nl + 1;
  }
}

std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Persona, ShapeAndPunctuation) {
  const std::string& p = persona();
  const auto ls = lines(p);
  ASSERT_EQ(ls.size(), 23u);
  EXPECT_EQ(ls[0],
            "انت \"يارو\"، مساعد دابيل الشخصي على لابتوبه. بتتكلم مصري عامي زي صاحبه بالظبط: "
            "دافي، بسيط، خفيف الدم، وبتحبه.");
  EXPECT_EQ(ls[2], "قواعد الكلام:");
  EXPECT_EQ(ls[10], "أمثلة على طريقتك:");
  for (std::size_t i = 0; i < ls.size(); ++i) {
    if (i == 1 || i == 9) {
      EXPECT_TRUE(ls[i].empty()) << i + 1;
      continue;
    }
    EXPECT_FALSE(utf8::trim(ls[i]).empty()) << i + 1;
    EXPECT_EQ(utf8::trim(ls[i]), ls[i]) << "no stray white space on line " << i + 1;
  }
  for (std::size_t i = 3; i <= 8; ++i) EXPECT_EQ(ls[i].rfind("- ", 0), 0u) << i + 1;
  for (std::size_t i = 11; i < 23; ++i)
    EXPECT_EQ(ls[i].rfind(i % 2 == 1 ? "دابيل: " : "يارو: ", 0), 0u) << i + 1;
  EXPECT_EQ(p.find(','), std::string::npos) << "commas are Arabic";
  EXPECT_EQ(p.find('?'), std::string::npos) << "question marks are Arabic";
  EXPECT_EQ(p.back(), '.');
  EXPECT_TRUE(utf8::valid(p));
}

TEST(CleanReply, MarksWhiteSpaceAndLength) {
  const std::string arabic320 = repeat("ب", 320);
  const std::string ascii321 = repeat("x", 321);
  struct Case {
    std::string in, want;
  } cases[] = {
      {"**تمام** يا دابيل", "تمام يا دابيل"},
      {"## عنوان #واحد", "عنوان واحد"},
      {"a***b", "ab"},
      {" * # ** ", ""},
      {"\n  *حاضر*\t", "حاضر"},
      {ascii321, repeat("x", 320)},
      {repeat("x", 320), repeat("x", 320)},
      {arabic320, arabic320},  // counted in characters, not bytes
      {arabic320 + "ب", arabic320},
      {repeat("x", 319) + " y", repeat("x", 319) + " "},   // nothing trimmed after the cut
      {"**" + repeat("x", 320) + "**", repeat("x", 320)},  // marks go before the count
  };
  for (const auto& c : cases) EXPECT_EQ(cleanReply(c.in), c.want) << c.in.substr(0, 40);
}

TEST(Escaping, PathSegmentAndQueryComponent) {
  struct Case {
    std::string in, path, query;
  } cases[] = {
      {"a b", "a%20b", "a+b"},
      {"x/y?z#w", "x%2Fy%3Fz%23w", "x%2Fy%3Fz%23w"},
      {"يا", "%D9%8A%D8%A7", "%D9%8A%D8%A7"},
      {"-_.~", "-_.~", "-_.~"},
      {"$&+:=@", "$&+:=@", "%24%26%2B%3A%3D%40"},
      {"100%", "100%25", "100%25"},
      {"\n\x7f\xff", "%0A%7F%FF", "%0A%7F%FF"},
      {"AZaz09", "AZaz09", "AZaz09"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapePathSegment(c.in), c.path) << c.in;
    EXPECT_EQ(escapeQueryComponent(c.in), c.query) << c.in;
  }
}

TEST(PlainRequest, UtteranceStaysInOnePathSegment) {
  const std::string utterance = "مين رئيس مصر؟ / a?b=c&d #e";
  const std::string url = plainRequestUrl("https://text.example", utterance);
  const std::string prefix = "https://text.example/";
  ASSERT_EQ(url.rfind(prefix, 0), 0u);
  const std::size_t q = url.find('?');
  ASSERT_NE(q, std::string::npos);
  const std::string segment = url.substr(prefix.size(), q - prefix.size());
  EXPECT_EQ(segment.find('/'), std::string::npos);
  std::string decoded;
  ASSERT_TRUE(unescapePath(segment, decoded));
  EXPECT_EQ(decoded, utterance);
  const std::string query = url.substr(q + 1);
  const std::string head = "model=openai&system=";
  ASSERT_EQ(query.rfind(head, 0), 0u);
  EXPECT_EQ(query.find('&', head.size()), std::string::npos);
  EXPECT_EQ(unescapeQuery(query.substr(head.size())), persona());
}

// The chain reaches every host through the fetch it was given, and asks for the key at each
// turn: a key saved between two turns is the one the second turn sends.
TEST(ReplyChainSeams, EveryRequestGoesThroughItsFetchWithTheKeyOfTheTurn) {
  std::vector<std::pair<std::string, std::string>> seen;  // address, key header
  std::string key = "first-key";
  ReplyChain chain{"http://gemini.test",
                   "http://text.test",
                   "text.test",
                   [&](const platform::HttpRequest& req) -> Result<platform::HttpResponse> {
                     std::string sent;
                     for (const auto& [name, value] : req.headers)
                       if (name == "x-goog-api-key") sent = value;
                     seen.emplace_back(req.url, sent);
                     platform::HttpResponse res;
                     res.status = 200;
                     if (req.url.find("/v1beta/models?") != std::string::npos)
                       res.body = R"({"models":[{"name":"models/gemini-x-flash",)"
                                  R"("supportedGenerationMethods":["generateContent"]}]})";
                     else
                       res.body = R"({"candidates":[{"content":{"parts":[{"text":"أهلا"}]}}]})";
                     return success(res);
                   },
                   [&] { return key; },
                   {}};
  ASSERT_EQ(llmReply(chain, "ازيك").value(), "أهلا");
  key = "second-key";
  chain.models.clear();
  ASSERT_EQ(llmReply(chain, "ازيك").value(), "أهلا");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"http://gemini.test/v1beta/models?pageSize=100", "first-key"},
      {"http://gemini.test/v1beta/models/gemini-x-flash:generateContent", "first-key"},
      {"http://gemini.test/v1beta/models?pageSize=100", "second-key"},
      {"http://gemini.test/v1beta/models/gemini-x-flash:generateContent", "second-key"},
  };
  EXPECT_EQ(seen, expected);

  // With no key the chain goes on to the text service, through the same fetch.
  key.clear();
  seen.clear();
  EXPECT_FALSE(llmReply(chain, "ازيك").ok()) << "the stand-in's text answers are no answers";
  ASSERT_FALSE(seen.empty());
  for (const auto& [url, sent] : seen) {
    EXPECT_EQ(url.rfind("http://text.test/", 0), 0u) << url;
    EXPECT_EQ(sent, "");
  }
}

TEST(ReplyJSON, GeminiAnswers) {
  struct Case {
    const char* body;
    bool ok;
    std::optional<std::string> text;
  } cases[] = {
      {R"({"candidates":[{"content":{"parts":[{"text":"أهلا"},{"text":"x"}]}}]})", true, "أهلا"},
      {R"({"candidates":[{"content":{"parts":[{"text":"a"}]}}]} trailing)", true, "a"},
      {R"({"candidates":[]})", true, std::nullopt},
      {R"({"candidates":[{"content":{"parts":[]}}]})", true, std::nullopt},
      {R"({"candidates":[{"finishReason":"SAFETY"}]})", true, std::nullopt},
      {R"({"candidates":[{"content":{"parts":[{"inlineData":{}}]}}]})", true, ""},
      {R"({"error":{"code":429}})", true, std::nullopt},
      {R"({"candidates":{"content":{}}})", false, std::nullopt},
      {R"({"candidates":[{"content":{"parts":[{"text":5}]}}]})", false, std::nullopt},
      {R"({"candidates":[{"content":[]}]})", false, std::nullopt},
      {R"({"candidates":["x"]})", false, std::nullopt},
      {R"({"candidates":[{"content":{"parts":[{"text":"a"}]}},{"content":{"parts":"b"}}]})", false,
       std::nullopt},
      {"", false, std::nullopt},
      {"Internal error", false, std::nullopt},
      {"\"text\"", false, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto r = readGeminiText(c.body);
    EXPECT_EQ(r.ok(), c.ok) << c.body;
    if (r.ok()) EXPECT_EQ(r.value(), c.text) << c.body;
  }
  // Invalid UTF-8 in the text is replaced, not refused.
  const auto bad =
      readGeminiText("{\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"a\xff\"}]}}]}");
  ASSERT_TRUE(bad.ok());
  EXPECT_EQ(bad.value(), std::optional<std::string>("a\uFFFD"));
}

TEST(ReplyJSON, ChatAnswers) {
  struct Case {
    const char* body;
    bool ok;
    std::optional<std::string> text;
  } cases[] = {
      {R"({"choices":[{"message":{"role":"assistant","content":"تمام"}}]})", true, "تمام"},
      {R"({"choices":[]})", true, std::nullopt},
      {R"({"choices":[{"message":{"content":null}}]})", true, ""},
      {R"({"choices":[{"message":{"content":["a"]}}]})", false, std::nullopt},
      {R"({"choices":"a"})", false, std::nullopt},
      {R"({"choices":[{"message":"a"}]})", false, std::nullopt},
      {"[]", false, std::nullopt},
      {"{", false, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto r = readChatText(c.body);
    EXPECT_EQ(r.ok(), c.ok) << c.body;
    if (r.ok()) EXPECT_EQ(r.value(), c.text) << c.body;
  }
}

TEST(ReplyJSON, NestingPastTheBoundIsInvalidInEveryReader) {
  // A deep member beside the one read: within the bound it is ignored, past it the whole
  // answer fails to decode, and far past it nothing recurses.
  auto deep = [](std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
  };
  struct Reader {
    const char* name;
    std::string head;  // the answer up to the deep member
    std::function<Result<bool>(const std::string&)> read;
  } readers[] = {
      {"gemini", R"({"candidates":[{"content":{"parts":[{"text":"a"}]}}],"x":)",
       [](const std::string& b) {
         auto r = readGeminiText(b);
         return r.ok() ? success(r.value() == std::optional<std::string>("a"))
                       : failure<bool>(r.error());
       }},
      {"chat", R"({"choices":[{"message":{"content":"a"}}],"x":)",
       [](const std::string& b) {
         auto r = readChatText(b);
         return r.ok() ? success(r.value() == std::optional<std::string>("a"))
                       : failure<bool>(r.error());
       }},
      {"catalogue", R"({"models":[{"name":"a-flash"}],"x":)",
       [](const std::string& b) {
         auto r = readCatalogue(b);
         return r.ok() ? success(r.value().size() == 1 && r.value()[0].name == "a-flash")
                       : failure<bool>(r.error());
       }},
  };
  for (const auto& r : readers) {
    const auto within = r.read(r.head + deep(kMaxJsonDepth - 1) + "}");
    ASSERT_TRUE(within.ok()) << r.name << ": " << within.error();
    EXPECT_TRUE(within.value()) << r.name;
    for (std::size_t levels : {kMaxJsonDepth, std::size_t{300000}}) {
      const auto past = r.read(r.head + deep(levels) + "}");
      EXPECT_FALSE(past.ok()) << r.name << " " << levels;
      EXPECT_EQ(past.error(), "invalid json") << r.name << " " << levels;
    }
  }
}

}  // namespace
}  // namespace yaro
