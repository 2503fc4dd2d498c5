#include "services/reply_json.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "common/json_depth.h"
#include "common/utf8.h"

namespace yaro {
namespace {

using json = nlohmann::json;

// Thrown inside the readers when a member has the wrong type; caught at their edge.
struct TypeMismatch {};

std::optional<json> decodeFirstValue(std::string_view body) {
  if (!jsonDepthWithin(body)) return std::nullopt;
  std::istringstream in(utf8::sanitize(body));
  json value;
  try {
    in >> value;  // the stream form stops after one value
  } catch (const json::exception&) {
    return std::nullopt;
  }
  return value;
}

// The member `key` of an object, or null when absent; a non-object (other than null) fails.
const json& member(const json& obj, const char* key) {
  static const json null;
  if (obj.is_null()) return null;
  if (!obj.is_object()) throw TypeMismatch{};
  const auto it = obj.find(key);
  return it == obj.end() ? null : *it;
}

const json& arrayOrNull(const json& v) {
  if (!v.is_null() && !v.is_array()) throw TypeMismatch{};
  return v;
}

std::string text(const json& v) {
  if (v.is_null()) return "";
  if (!v.is_string()) throw TypeMismatch{};
  return v.get<std::string>();
}

template <class T, class F>
Result<T> read(std::string_view body, F&& reader) {
  const auto value = decodeFirstValue(body);
  if (!value) return failure<T>("invalid json");
  try {
    return success<T>(reader(*value));
  } catch (const TypeMismatch&) {
    return failure<T>("unexpected json member type");
  }
}

// Every element of an array is checked, as a full decoding would, not only the first.
void checkObjects(const json& list) {
  for (const auto& e : list)
    if (!e.is_null() && !e.is_object()) throw TypeMismatch{};
}

}  // namespace

Result<std::vector<CatalogueModel>> readCatalogue(std::string_view body) {
  return read<std::vector<CatalogueModel>>(body, [](const json& top) {
    std::vector<CatalogueModel> models;
    const json& list = arrayOrNull(member(top, "models"));
    if (list.is_null()) return models;
    for (const auto& m : list) {
      CatalogueModel model;
      model.name = text(member(m, "name"));
      const json& methods = arrayOrNull(member(m, "supportedGenerationMethods"));
      if (!methods.is_null())
        for (const auto& method : methods) model.methods.push_back(text(method));
      models.push_back(std::move(model));
    }
    return models;
  });
}

Result<std::optional<std::string>> readGeminiText(std::string_view body) {
  return read<std::optional<std::string>>(body, [](const json& top) -> std::optional<std::string> {
    const json& candidates = arrayOrNull(member(top, "candidates"));
    if (candidates.is_null()) return std::nullopt;
    checkObjects(candidates);
    for (const auto& c : candidates) {
      const json& parts = arrayOrNull(member(member(c, "content"), "parts"));
      if (parts.is_null()) continue;
      checkObjects(parts);
      for (const auto& p : parts) text(member(p, "text"));
    }
    if (candidates.empty()) return std::nullopt;
    const json& parts = member(member(candidates[0], "content"), "parts");
    if (parts.is_null() || parts.empty()) return std::nullopt;
    return text(member(parts[0], "text"));
  });
}

Result<std::optional<std::string>> readChatText(std::string_view body) {
  return read<std::optional<std::string>>(body, [](const json& top) -> std::optional<std::string> {
    const json& choices = arrayOrNull(member(top, "choices"));
    if (choices.is_null() || choices.empty()) return std::nullopt;
    checkObjects(choices);
    for (const auto& c : choices) text(member(member(c, "message"), "content"));
    return text(member(member(choices[0], "message"), "content"));
  });
}

}  // namespace yaro
