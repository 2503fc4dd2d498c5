#include "core/text_words.h"

#include "common/utf8.h"

namespace yaro {

std::vector<std::string_view> splitAtSpaces(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = std::string_view::npos;  // where the current word began
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    const bool space = utf8::isSpace(utf8::decode(text, pos));
    if (space && start != std::string_view::npos) {
      out.push_back(text.substr(start, at - start));
      start = std::string_view::npos;
    } else if (!space && start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos) out.push_back(text.substr(start));
  return out;
}

std::vector<std::string> wordsAtSpaces(std::string_view text) {
  std::vector<std::string> out;
  for (const std::string_view w : splitAtSpaces(text)) out.emplace_back(w);
  return out;
}

}  // namespace yaro
