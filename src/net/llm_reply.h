#pragma once
// The conversational reply chain: Gemini with the user's key over the ranked models, then the
// free text service's chat request, then its plain request; every answer cleaned.
#include <string>

#include "common/result.h"

namespace yaro {

struct CascadeOps;

// One Gemini answer, cleaned. Errors: "no gemini key", "gemini failed".
Result<std::string> geminiReply(const std::string& utterance);

// The whole chain. The answer may be empty; errors: "empty llm reply", the plain request's
// status outside 2xx, or its transport error.
Result<std::string> llmReply(const std::string& utterance);

// Removes "**", "*" and "#", trims, and keeps at most 320 code points.
std::string cleanReply(const std::string& text);

// A URL path segment: letters, digits and "-_.~$&+:=@" kept, every other byte as %XX.
std::string escapePathSegment(const std::string& s);

// The plain request's address for an utterance on the text service at `host`.
std::string plainRequestUrl(const std::string& host, const std::string& utterance);

// Hands llmReply to the cascade's fallback.
void registerConversation(CascadeOps& ops);

}  // namespace yaro
