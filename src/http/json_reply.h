#pragma once
// How every endpoint reads JSON bodies and writes JSON and plain-text replies.
#include <cstddef>
#include <initializer_list>
#include <string>

#include "common/json.h"
#include "http/http_types.h"

namespace yaro {

// Sets the JSON content type and writes the value as the body with status 200.
void writeJSON(Reply& reply, const ordered_json& value);
void writeJSON(Reply& reply, const nlohmann::json& value);

// The reply {"ok":true}.
void writeOK(Reply& reply);

// Plain-text error: the status, the message and a line feed, nosniff, no content length.
void errorReply(Reply& reply, const std::string& message, int status);

// The body read through `limit`; "" when the request has none. For an endpoint that decodes
// one body more than once: a request's body comes off the connection only once.
std::string requestBody(const Request& req, std::size_t limit);

// Reads the body through `limit` and decodes it with decodeLenient.
bool readJSONBody(const Request& req, std::size_t limit, std::initializer_list<JsonField> fields);

constexpr std::size_t kSmallBodyLimit = std::size_t{16} * 1024;
constexpr std::size_t kAskBodyLimit = std::size_t{64} * 1024;

}  // namespace yaro
