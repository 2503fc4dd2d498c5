#include "services/llm_reply.h"

#include <nlohmann/json.hpp>

#include "common/url.h"
#include "common/utf8.h"
#include "core/cascade.h"
#include "services/gemini_key.h"
#include "services/models.h"
#include "services/persona.h"
#include "services/reply_json.h"

namespace yaro {
namespace {

using json = nlohmann::json;

constexpr std::size_t kAnswerLimit = 320;    // code points after cleaning
constexpr std::size_t kBodyLimit = 1 << 20;  // every answer body, the plain one included
constexpr const char* kEmptyReply = "empty llm reply";
// How the plain prompt's lines name the two speakers, as the persona's examples do.
constexpr const char* kUserLabel = "دابيل: ";
constexpr const char* kYaroLabel = "يارو: ";

// A kept text as one line of the plain prompt.
std::string oneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

std::string dumpJSON(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string removeAll(std::string s, const std::string& what) {
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
    s.erase(at, what.size());
  return s;
}

// A key with control characters could split the request's header lines; it is never sent.
bool fitsInHeader(const std::string& key) {
  for (unsigned char c : key)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

json geminiTurn(const char* role, const std::string& text) {
  return {{"role", role}, {"parts", json::array({{{"text", text}}})}};
}

std::string geminiBody(const std::string& utterance, const std::vector<Exchange>& earlier) {
  json body;
  body["system_instruction"]["parts"] = json::array({{{"text", persona()}}});
  json contents = json::array();
  for (const Exchange& e : earlier) {
    contents.push_back(geminiTurn("user", e.user));
    contents.push_back(geminiTurn("model", e.reply));
  }
  contents.push_back(geminiTurn("user", utterance));
  body["contents"] = std::move(contents);
  body["generationConfig"] = {{"maxOutputTokens", 300}, {"temperature", 0.9}};
  return dumpJSON(body);
}

std::string chatBody(const std::string& utterance, const std::vector<Exchange>& earlier) {
  json body;
  body["model"] = "openai";
  json messages = json::array({{{"role", "system"}, {"content", persona()}}});
  for (const Exchange& e : earlier) {
    messages.push_back({{"role", "user"}, {"content", e.user}});
    messages.push_back({{"role", "assistant"}, {"content", e.reply}});
  }
  messages.push_back({{"role", "user"}, {"content", utterance}});
  body["messages"] = std::move(messages);
  body["max_tokens"] = 220;
  return dumpJSON(body);
}

// The chat request; nullopt when the chain is to go on with the plain request.
std::optional<std::string> chatReply(const ReplyChain& chain, const std::string& utterance,
                                     const std::vector<Exchange>& earlier) {
  platform::HttpRequest req;
  req.method = "POST";
  req.url = chain.textServiceHost + "/openai";
  req.headers = {{"Content-Type", "application/json"}};
  req.body = chatBody(utterance, earlier);
  req.maxBody = kBodyLimit;
  const auto res = chain.fetch(req);
  if (!res.ok() || res.value().status != 200) return std::nullopt;
  const auto text = readChatText(res.value().body);
  if (!text.ok() || !text.value()) return std::nullopt;
  const std::string trimmed = utf8::trim(*text.value());
  if (trimmed.empty()) return std::nullopt;
  return cleanReply(trimmed);
}

Result<std::string> plainReply(const ReplyChain& chain, const std::string& utterance,
                               const std::vector<Exchange>& earlier) {
  platform::HttpRequest req;
  req.url = plainRequestUrl(chain.textServiceHost, utterance, earlier);
  req.maxBody = kBodyLimit;
  YARO_TRY_ASSIGN(const platform::HttpResponse res, chain.fetch(req));
  // An error page is no answer, however it reads; refusals sent as 200 are told by their text.
  if (res.status < 200 || res.status >= 300)
    return failure("text service status " + std::to_string(res.status));
  const std::string text = utf8::trim(res.body);
  if (text.empty() || text.front() == '{' || text.find("Free limit reached") != std::string::npos ||
      text.find(chain.textServiceDomain) != std::string::npos)
    return failure<std::string>(kEmptyReply);
  return success(cleanReply(text));
}

}  // namespace

std::string cleanReply(const std::string& text) {
  std::string s = removeAll(removeAll(removeAll(text, "**"), "*"), "#");
  s = utf8::trim(s);
  if (utf8::count(s) > kAnswerLimit) s = utf8::cut(s, kAnswerLimit);
  return s;
}

std::string plainRequestUrl(const std::string& host, const std::string& utterance,
                            const std::vector<Exchange>& earlier) {
  const std::string tail = "?model=openai&system=" + escapeQueryComponent(persona());
  const auto url = [&](const std::string& prompt) {
    return host + "/" + escapePathSegment(prompt) + tail;
  };
  // The newest exchanges that fit, each kept whole.
  for (std::size_t from = 0; from < earlier.size(); ++from) {
    std::string prompt;
    for (std::size_t i = from; i < earlier.size(); ++i)
      prompt += kUserLabel + oneLine(earlier[i].user) + "\n" + kYaroLabel +
                oneLine(earlier[i].reply) + "\n";
    prompt += kUserLabel + utterance;
    std::string address = url(prompt);
    if (address.size() <= kPlainUrlLimit) return address;
  }
  return url(utterance);
}

Result<std::string> geminiReply(ReplyChain& chain, const std::string& utterance,
                                const std::vector<Exchange>& earlier) {
  const std::string key = chain.geminiKey ? chain.geminiKey() : "";
  if (key.empty()) return failure<std::string>("no gemini key");
  if (!fitsInHeader(key)) return failure<std::string>("gemini failed");
  const std::string body = geminiBody(utterance, earlier);
  for (const auto& model : geminiModels(chain.fetch, chain.geminiApiHost, chain.models, key)) {
    platform::HttpRequest req;
    req.method = "POST";
    req.url = chain.geminiApiHost + "/v1beta/models/" + model + ":generateContent";
    req.headers = {{"Content-Type", "application/json"}, {"x-goog-api-key", key}};
    req.followRedirects = false;  // the key must not follow a redirect to another host
    req.body = body;
    req.maxBody = kBodyLimit;
    const auto res = chain.fetch(req);
    if (!res.ok() || res.value().status != 200) continue;
    const auto text = readGeminiText(res.value().body);
    if (!text.ok() || !text.value()) continue;
    const std::string trimmed = utf8::trim(*text.value());
    if (!trimmed.empty()) return success(cleanReply(trimmed));
  }
  return failure<std::string>("gemini failed");
}

Result<std::string> llmReply(ReplyChain& chain, const std::string& utterance,
                             const std::vector<Exchange>& earlier) {
  const std::string sent = utf8::cut(utterance, kUtteranceSentChars);
  if (auto gemini = geminiReply(chain, sent, earlier); gemini.ok() && !gemini.value().empty())
    return gemini;
  if (auto chat = chatReply(chain, sent, earlier)) return success(*chat);
  return plainReply(chain, sent, earlier);
}

}  // namespace yaro
