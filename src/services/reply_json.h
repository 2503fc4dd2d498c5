#pragma once
// Reading the JSON answers of the language-model services. Each reader takes one JSON value
// from the front of a body (bytes after it are ignored, invalid UTF-8 becomes U+FFFD, nesting
// deeper than kMaxJsonDepth is invalid) and
// checks the members it reads: a member of the wrong type fails the whole decoding, while
// null and absent members read as empty.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace yaro {

// One model of the catalogue: its name and its supported generation methods.
struct CatalogueModel {
  std::string name;
  std::vector<std::string> methods;
};

// "models" of the catalogue reply; an answer without it (an error object) gives no models.
Result<std::vector<CatalogueModel>> readCatalogue(std::string_view body);

// The first candidate's first part's text of a Gemini answer; nullopt when a candidate or a
// part is missing.
Result<std::optional<std::string>> readGeminiText(std::string_view body);

// The first choice's message content of a chat answer; nullopt when there is no choice.
Result<std::optional<std::string>> readChatText(std::string_view body);

}  // namespace yaro
