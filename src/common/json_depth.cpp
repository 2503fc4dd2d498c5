#include "common/json_depth.h"

namespace yaro {

JsonNesting scanJsonNesting(std::string_view text, std::size_t limit) {
  using Outcome = JsonNesting::Outcome;
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return {Outcome::tooDeep, 0};
    } else if ((c == ']' || c == '}') && depth > 0) {
      if (--depth == 0) return {Outcome::closed, i + 1};
    }
  }
  return {Outcome::unclosed, 0};
}

bool jsonDepthWithin(std::string_view text, std::size_t limit) {
  return scanJsonNesting(text, limit).outcome != JsonNesting::Outcome::tooDeep;
}

}  // namespace yaro
