#pragma once
// The compact JSON writer and the lenient record decoder that the endpoints, the services and
// the launcher share.
#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace yaro {

using ordered_json = nlohmann::ordered_json;

// Compact JSON with one closing line feed; "<", ">", "&", U+2028 and U+2029 escaped and
// invalid UTF-8 replaced by U+FFFD. Objects keep their stored member order: build map-like
// replies with nlohmann::json (keys sorted by byte) and records with ordered_json.
std::string encodeJSON(const ordered_json& value);
std::string encodeJSON(const nlohmann::json& value);

// One member of a request record: its JSON key and where its value goes. An optional text
// tells a member that was given from one that was absent or null.
struct JsonField {
  std::string_view key;
  std::variant<std::string*, bool*, std::optional<std::string>*> target;
};

// Decodes a body leniently into the fields: names match without regard to case (an exact
// match preferred), unknown members are ignored, the later of a repeated member wins, null
// leaves a member as it was. Fails on empty or invalid JSON, trailing bytes after the value,
// a top-level value other than an object or null, a member of the wrong JSON type, and
// nesting deeper than kMaxJsonDepth.
bool decodeLenient(std::string_view body, std::initializer_list<JsonField> fields);

}  // namespace yaro
