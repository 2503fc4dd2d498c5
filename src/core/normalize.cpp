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

bool arabicLetter(char32_t c) { return c >= 0x0621 && c <= 0x064A; }
bool latinLetter(char32_t c) { return c >= 'a' && c <= 'z'; }

constexpr std::string_view kArticle = "\u0627\u0644";  // «ال»

// Whether the word being written is the article alone.
bool endsWithBareArticle(const std::string& out) {
  if (out.size() < kArticle.size() ||
      out.compare(out.size() - kArticle.size(), kArticle.size(), kArticle) != 0)
    return false;
  return out.size() == kArticle.size() || out[out.size() - kArticle.size() - 1] == ' ';
}

}  // namespace

std::string normalize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  char32_t last = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = fold(utf8::toLower(utf8::decode(text, pos)));
    if (c == 0) continue;
    if (utf8::isSpace(c)) {
      pendingSpace = !out.empty();
      continue;
    }
    // A recogniser glues the article to an English name («افتح الcmd», «شغل عالyoutube»): the
    // name is a word of its own, and a bare article before it goes («دورلي على الiphone»).
    if (arabicLetter(last) && latinLetter(c) && !pendingSpace) {
      if (endsWithBareArticle(out))
        out.erase(out.size() - kArticle.size());
      else
        out += ' ';
    } else if (pendingSpace) {
      out += ' ';
    }
    pendingSpace = false;
    utf8::append(out, c);
    last = c;
  }
  return out;
}

}  // namespace yaro
