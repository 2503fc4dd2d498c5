#pragma once
// The conversational reply chain: Gemini with the user's key over the ranked models, then the
// free text service's chat request, then its plain request; every answer cleaned. Each request
// carries the recent exchanges of the chat before the utterance, oldest first.
#include <string>
#include <vector>

#include "common/result.h"
#include "common/url.h"
#include "core/conversation.h"
#include "services/gemini_key.h"
#include "services/http_fetch.h"
#include "services/models.h"

namespace yaro {

// Where the chain asks, and its cache of Gemini models; one is built at start-up.
struct ReplyChain {
  std::string geminiApiHost;      // Gemini
  std::string textServiceHost;    // the free text service
  std::string textServiceDomain;  // how the free service's refusals are recognised
  HttpFetch fetch;                // every request of the chain
  GeminiKeyReader geminiKey;      // asked at every turn: a key saved while running counts
  ModelCache models;              // emptied when a key is saved
};

// One Gemini answer, cleaned. Errors: "no gemini key", "gemini failed".
Result<std::string> geminiReply(ReplyChain& chain, const std::string& utterance,
                                const std::vector<Exchange>& earlier = {});

// What of an utterance the chain sends: its first this many characters (a voice turn is far
// shorter; a pasted or typed wall of text is cut here, before Gemini or the text service).
inline constexpr std::size_t kUtteranceSentChars = 500;

// The whole chain, over the utterance cut to kUtteranceSentChars. The answer may be empty;
// errors: "empty llm reply", the plain request's status outside 2xx, or its transport error.
Result<std::string> llmReply(ReplyChain& chain, const std::string& utterance,
                             const std::vector<Exchange>& earlier = {});

// Removes "**", "*" and "#", trims, and keeps at most 320 code points.
std::string cleanReply(const std::string& text);

// The plain request's address stays within this many bytes when earlier exchanges go along.
inline constexpr std::size_t kPlainUrlLimit = 8000;

// The plain request's address for an utterance on the text service at `host`. Earlier
// exchanges become earlier lines of the prompt ("دابيل: " and "يارو: " lines, the utterance
// last as a "دابيل: " line), the oldest left out first while the address would pass
// kPlainUrlLimit; with none the prompt is the utterance alone.
std::string plainRequestUrl(const std::string& host, const std::string& utterance,
                            const std::vector<Exchange>& earlier = {});

}  // namespace yaro
