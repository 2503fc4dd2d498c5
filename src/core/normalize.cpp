#include "core/normalize.h"

#include "common/utf8.h"

namespace yaro {
namespace {

// The letter folding and punctuation of one character; 0 drops it, ' ' makes it a space.
char32_t fold(char32_t c) {
  switch (c) {
    case 0x0623:
    case 0x0625:
    case 0x0622:
      return 0x0627;  // alef forms
    case 0x0649:
      return 0x064A;  // alef maksura
    case 0x0629:
      return 0x0647;  // teh marbuta
    case 0x0624:
      return 0x0648;  // waw with hamza
    case 0x0626:
      return 0x064A;  // yeh with hamza
    case 0x0640:
      return 0;  // tatweel
    case '?':
    case '!':
    case 0x060C:
    case ',':
    case '.':
    case 0x061F:
    case '\n':
    case '\t':
      return ' ';
    default:
      return (c >= 0x064B && c <= 0x0652) ? 0 : c;  // the eight vowel marks
  }
}

}  // namespace

std::string normalize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = fold(utf8::toLower(utf8::decode(text, pos)));
    if (c == 0) continue;
    if (utf8::isSpace(c)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    utf8::append(out, c);
  }
  return out;
}

namespace {

// Letters and digits of the scripts the assistant hears (ASCII, Latin, Greek, Cyrillic,
// Arabic); anything else (spaces, punctuation, symbols, U+FFFD) separates words.
bool isWordChar(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
  if (c >= 0x370 && c <= 0x52F) return c != 0x37E && c != 0x387;
  if (c >= 0x620 && c <= 0x64A) return true;
  if (c >= 0x660 && c <= 0x669) return true;
  if (c >= 0x66E && c <= 0x6D3) return true;
  return (c >= 0x6F0 && c <= 0x6FF);
}

bool isLatinEdge(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The code point that ends just before `pos` (a character boundary of valid UTF-8 text).
char32_t before(std::string_view text, std::size_t pos) {
  std::size_t start = pos - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return utf8::decode(text, start);
}

}  // namespace

std::size_t findPhrase(std::string_view text, std::string_view phrase) {
  if (phrase.empty()) return 0;
  const bool checkStart = isLatinEdge(phrase.front());
  const bool checkEnd = isLatinEdge(phrase.back());
  for (std::size_t at = text.find(phrase); at != std::string_view::npos;
       at = text.find(phrase, at + 1)) {
    const std::size_t end = at + phrase.size();
    if (checkStart && at > 0 && isWordChar(before(text, at))) continue;
    std::size_t next = end;
    if (checkEnd && end < text.size() && isWordChar(utf8::decode(text, next))) continue;
    return at;
  }
  return std::string_view::npos;
}

bool hasAny(std::string_view text, const std::vector<std::string>& phrases) {
  for (const auto& p : phrases)
    if (findPhrase(text, p) != std::string_view::npos) return true;
  return false;
}

std::string stripAfter(std::string_view text, const std::vector<std::string>& phrases) {
  for (const auto& p : phrases) {
    const std::size_t at = findPhrase(text, p);
    if (at != std::string_view::npos) return utf8::trim(text.substr(at + p.size()));
  }
  return "";
}

}  // namespace yaro
