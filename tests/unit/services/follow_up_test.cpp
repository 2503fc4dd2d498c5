// Follow-up questions: the recent exchanges as each service of the reply chain receives them,
// through the real HTTP client against a loopback stand-in, on a clock the test moves.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/wiring.h"
#include "core/cascade.h"
#include "core/conversation.h"
#include "core/phrases.h"
#include "http/http_types.h"
#include "services/llm_reply.h"
#include "services/persona.h"
#include "support/loopback_server.h"
#include "support/stand_in_ports.h"
#include "support/test_env.h"

namespace yaro {
namespace {

using json = nlohmann::json;
using testing::httpResponse;
using testing::LoopbackServer;
using testing::SeenRequest;
using namespace std::chrono_literals;

const std::string kFirst = "مين اللي اخرج فيلم الارهاب والكباب؟";
const std::string kFirstAnswer = "شريف عرفة يا دابيل.";
const std::string kSecond = "وهو اتولد امتى؟";

// Gemini, the chat request and the plain request on one loopback server; each answers or
// fails as the test sets it, and the requests of the last turn are kept by kind.
struct Services {
  std::mutex mu;
  bool geminiAnswers = true, chatAnswers = true;
  std::string answer = kFirstAnswer;
  std::vector<SeenRequest> gemini, chat, plain;

  LoopbackServer server{[this](const SeenRequest& r) {
    std::lock_guard<std::mutex> lock(mu);
    if (r.target.find(":generateContent") != std::string::npos) {
      gemini.push_back(r);
      if (!geminiAnswers) return httpResponse(500, "{}");
      return httpResponse(
          200, json{{"candidates", {{{"content", {{"parts", {{{"text", answer}}}}}}}}}}.dump());
    }
    if (r.target.rfind("/v1beta/models?", 0) == 0) return httpResponse(404, "");
    if (r.target == "/openai") {
      chat.push_back(r);
      if (!chatAnswers) return httpResponse(500, "");
      return httpResponse(200, json{{"choices", {{{"message", {{"content", answer}}}}}}}.dump());
    }
    plain.push_back(r);
    return httpResponse(200, answer);
  }};

  void forget() {
    std::lock_guard<std::mutex> lock(mu);
    gemini.clear(), chat.clear(), plain.clear();
  }
};

// A chain on the stand-in with a key, given to the cascade as its chat port (the wiring's own
// chatPort), whose conversation reads a clock the test moves.
struct Chat {
  Services services;
  ReplyChain chain{services.server.origin(),
                   services.server.origin(),
                   "textservice.test",
                   platform::httpFetch,
                   [] { return std::string("test-key"); },
                   {}};
  std::chrono::steady_clock::time_point now{};
  Conversation conversation{[this] { return now; }};
  PlayerQueue standInQueue;
  CascadePorts ports = standInPorts(standInQueue);
  Chat() { ports.chat = chatPort(chain, conversation); }

  // One fallback turn through the cascade; the requests it made are kept.
  std::string turn(const std::string& text) {
    services.forget();
    return ask(ports, text).say;
  }
};

json geminiContents(const std::vector<std::pair<std::string, std::string>>& turns) {
  json contents = json::array();
  for (const auto& [role, text] : turns)
    contents.push_back({{"role", role}, {"parts", {{{"text", text}}}}});
  return contents;
}

json chatMessages(const std::vector<std::pair<std::string, std::string>>& turns) {
  json messages = json::array({{{"role", "system"}, {"content", persona()}}});
  for (const auto& [role, text] : turns) messages.push_back({{"role", role}, {"content", text}});
  return messages;
}

// The prompt of a plain request: its one path segment, unescaped.
std::string plainPrompt(const SeenRequest& r) {
  const std::string path = r.target.substr(1, r.target.find('?') - 1);
  std::string prompt;
  EXPECT_TRUE(unescapePath(path, prompt));
  return prompt;
}

TEST(FollowUp, EveryServiceGetsTheEarlierExchangeBeforeTheQuestion) {
  Chat c;
  EXPECT_EQ(c.turn(kFirst), kFirstAnswer);
  ASSERT_EQ(c.services.gemini.size(), 1u);
  EXPECT_EQ(json::parse(c.services.gemini[0].body)["contents"], geminiContents({{"user", kFirst}}));

  // The follow-up walks the whole chain: every request carries the first exchange.
  c.now += 4min;
  c.services.geminiAnswers = c.services.chatAnswers = false;
  c.services.answer = "سنة ١٩٥٣.";
  EXPECT_EQ(c.turn(kSecond), "سنة ١٩٥٣.");
  ASSERT_FALSE(c.services.gemini.empty());
  for (const auto& g : c.services.gemini)
    EXPECT_EQ(json::parse(g.body)["contents"],
              geminiContents({{"user", kFirst}, {"model", kFirstAnswer}, {"user", kSecond}}));
  ASSERT_EQ(c.services.chat.size(), 1u);
  EXPECT_EQ(json::parse(c.services.chat[0].body)["messages"],
            chatMessages({{"user", kFirst}, {"assistant", kFirstAnswer}, {"user", kSecond}}));
  ASSERT_EQ(c.services.plain.size(), 1u);
  EXPECT_EQ(plainPrompt(c.services.plain[0]),
            "دابيل: " + kFirst + "\nيارو: " + kFirstAnswer + "\nدابيل: " + kSecond);
  // the persona still goes as the system member, unchanged
  EXPECT_EQ(c.services.plain[0].target.substr(c.services.plain[0].target.find('?')),
            "?model=openai&system=" + escapeQueryComponent(persona()));
}

TEST(FollowUp, ExchangesOlderThanFiveMinutesAreLeftOut) {
  Chat c;
  c.turn("a");  // at 0
  c.now += 3min;
  c.turn("b");  // at 3 min
  c.now += 2min;
  c.turn("c");  // at 5 min: "a" is exactly five minutes old and still goes
  const auto users = [&] {
    std::vector<std::string> out;
    const json body = json::parse(c.services.gemini.at(0).body);
    for (const auto& t : body["contents"])
      if (t["role"] == "user") out.push_back(t["parts"][0]["text"]);
    return out;
  };
  EXPECT_EQ(users(), (std::vector<std::string>{"a", "b", "c"}));
  c.now += 3min + 1s;  // "a" and "b" are past five minutes, "c" is not
  c.turn("d");
  EXPECT_EQ(users(), (std::vector<std::string>{"c", "d"}));
  c.now += 5min + 1s;  // five minutes of silence
  c.turn("e");
  EXPECT_EQ(users(), (std::vector<std::string>{"e"}));
  ASSERT_EQ(c.services.chat.size(), 0u);
  // the same for the free service, whose requests go only when Gemini fails
  c.services.geminiAnswers = false;
  c.now += 5min + 1s;
  c.turn("f");
  ASSERT_EQ(c.services.chat.size(), 1u);
  EXPECT_EQ(json::parse(c.services.chat[0].body)["messages"], chatMessages({{"user", "f"}}));
}

TEST(FollowUp, OnlyTheLastThreeAnsweredTurnsGoAndTheClearPhraseForgetsThem) {
  Chat c;
  for (const char* said : {"1", "2", "3", "4"}) {
    c.services.answer = std::string("answer ") + said;
    c.turn(said);
  }
  // a turn nobody answered is not part of the chat
  c.services.geminiAnswers = c.services.chatAnswers = false;
  c.services.answer = "";
  EXPECT_EQ(c.turn("5"), phrases::kSayFallbackFailed);
  c.services.geminiAnswers = true;
  c.services.answer = "ok";
  c.turn("6");
  EXPECT_EQ(json::parse(c.services.gemini.at(0).body)["contents"],
            geminiContents({{"user", "2"},
                            {"model", "answer 2"},
                            {"user", "3"},
                            {"model", "answer 3"},
                            {"user", "4"},
                            {"model", "answer 4"},
                            {"user", "6"}}));
  // a command turn is no exchange either, and the clear phrase empties the chat
  EXPECT_EQ(c.turn("انسى اللي فات"), phrases::kSayConversationCleared);
  EXPECT_TRUE(c.services.gemini.empty()) << "clearing asks no service";
  c.turn("7");
  EXPECT_EQ(json::parse(c.services.gemini.at(0).body)["contents"], geminiContents({{"user", "7"}}));
}

TEST(PlainRequest, EarlierLinesStayWithinTheAddressLimit) {
  const std::string host = "https://text.example";
  const std::string q = "وهو اتولد امتى؟";
  const std::string base = plainRequestUrl(host, q);
  // An Arabic letter costs six bytes escaped.
  const auto exchange = [](const std::string& tag, std::size_t chars) {
    std::string s = tag;
    for (std::size_t i = 0; i < chars; ++i) s += "ب";
    return Exchange{s, "رد " + tag};
  };
  const std::size_t room = kPlainUrlLimit - base.size();
  const std::size_t fitsAll = room / 3 / 6 / 2;  // three such exchanges fit
  const std::size_t fitsOne = room / 2 / 6;      // only the newest of these fits
  struct Case {
    std::vector<Exchange> earlier;
    std::vector<std::string> kept;  // tags of the exchanges in the prompt
  } cases[] = {
      {{}, {}},
      {{exchange("a", fitsAll), exchange("b", fitsAll), exchange("c", fitsAll)}, {"a", "b", "c"}},
      {{exchange("a", fitsOne), exchange("b", fitsOne), exchange("c", fitsOne)}, {"c"}},
      {{exchange("a", room / 6), exchange("b", 10), exchange("c", 10)}, {"b", "c"}},
      {{exchange("a", room), exchange("b", room)}, {}},  // none fits: the question alone
  };
  for (const auto& c : cases) {
    const std::string url = plainRequestUrl(host, q, c.earlier);
    std::string prompt;
    ASSERT_TRUE(unescapePath(url.substr(host.size() + 1, url.find('?') - host.size() - 1), prompt));
    std::string want;
    for (const Exchange& e : c.earlier)
      for (const auto& tag : c.kept)
        if (e.user.rfind(tag, 0) == 0) want += "دابيل: " + e.user + "\nيارو: " + e.reply + "\n";
    if (c.kept.empty()) {
      want = q;
    } else {
      want += "دابيل: ";
      want += q;
    }
    EXPECT_EQ(prompt, want) << c.kept.size();
    if (!c.earlier.empty()) EXPECT_LE(url.size(), kPlainUrlLimit);
  }
}

}  // namespace
}  // namespace yaro
