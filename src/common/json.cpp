#include "common/json.h"

#include <utility>
#include <vector>

#include "common/json_depth.h"
#include "common/utf8.h"

namespace yaro {
namespace {

void writeString(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (std::size_t pos = 0; pos < s.size();) {
    const char32_t cp = utf8::decode(s, pos);
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      case 0x2028:
        out += "\\u2028";
        break;
      case 0x2029:
        out += "\\u2029";
        break;
      default:
        if (cp < 0x20) {
          out += "\\u00";
          out += hex[cp >> 4];
          out += hex[cp & 0xF];
        } else {
          utf8::append(out, cp);
        }
    }
  }
  out += '"';
}

template <class J>
void writeValue(std::string& out, const J& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::object: {
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ',';
        first = false;
        writeString(out, it.key());
        out += ':';
        writeValue(out, it.value());
      }
      out += '}';
      break;
    }
    case nlohmann::json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ',';
        first = false;
        writeValue(out, e);
      }
      out += ']';
      break;
    }
    case nlohmann::json::value_t::string:
      writeString(out, v.template get_ref<const std::string&>());
      break;
    default:
      out += v.dump();
  }
}

bool matches(std::string_view a, std::string_view b) { return utf8::lower(a) == utf8::lower(b); }

}  // namespace

std::string encodeJSON(const ordered_json& value) {
  std::string out;
  writeValue(out, value);
  out += '\n';
  return out;
}

std::string encodeJSON(const nlohmann::json& value) {
  std::string out;
  writeValue(out, value);
  out += '\n';
  return out;
}

bool decodeLenient(std::string_view body, std::initializer_list<JsonField> fields) {
  // Copying a member below recurses once per level.
  if (!jsonDepthWithin(body)) return false;
  // Invalid UTF-8 inside strings becomes U+FFFD rather than failing the whole body.
  const std::string text = utf8::sanitize(body);
  std::vector<std::pair<std::string, nlohmann::json>> members;  // top level, in order
  std::string key;
  nlohmann::json top;
  try {
    top = nlohmann::json::parse(
        text, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
          if (depth == 1 && event == nlohmann::json::parse_event_t::key) {
            key = parsed.get<std::string>();
          } else if (depth == 1 && (event == nlohmann::json::parse_event_t::value ||
                                    event == nlohmann::json::parse_event_t::object_end ||
                                    event == nlohmann::json::parse_event_t::array_end)) {
            members.emplace_back(key, parsed);
          }
          return true;
        });
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  if (top.is_null()) return true;
  if (!top.is_object()) return false;
  for (const auto& [name, value] : members) {
    const JsonField* field = nullptr;
    for (const auto& f : fields)
      if (f.key == name) field = &f;
    if (!field)
      for (const auto& f : fields)
        if (!field && matches(f.key, name)) field = &f;
    if (!field || value.is_null()) continue;
    if (auto* s = std::get_if<std::string*>(&field->target)) {
      if (!value.is_string()) return false;
      **s = value.get<std::string>();
    } else if (auto* o = std::get_if<std::optional<std::string>*>(&field->target)) {
      if (!value.is_string()) return false;
      **o = value.get<std::string>();
    } else if (auto* b = std::get_if<bool*>(&field->target)) {
      if (!value.is_boolean()) return false;
      **b = value.get<bool>();
    }
  }
  return true;
}

}  // namespace yaro
