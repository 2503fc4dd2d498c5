#pragma once
// The syntax of a lexicon file, checked without allocating so that the build can check every
// embedded file (a static_assert in lexicon.cpp) and the loader can check any other text.
//
//   # a comment line
//   @list-name            starts a list; the phrases below belong to it
//   (افتح|افتحلي) [لي] ملف  one line, several phrases: (a|b) one of, [a|b] one of or none
//
// Groups nest; a word may carry the matcher's markers (=word, ^word) or be `*`. A line may
// stand for at most kMaxExpansions phrases. Every list holds at least one phrase.
#include <cstddef>
#include <string_view>

namespace yaro::lexicon {

inline constexpr std::size_t kMaxExpansions = 512;
inline constexpr std::size_t kMaxDepth = 8;

struct SyntaxError {
  std::size_t line = 0;  // 1-based; 0 when the text is well formed
  const char* what = "";
  constexpr bool ok() const { return line == 0; }
};

namespace detail {

constexpr bool isSpecial(char c) {
  return c == '(' || c == ')' || c == '[' || c == ']' || c == '|';
}

// A recursive-descent reader of one pattern line that counts the phrases it stands for.
struct PatternReader {
  std::string_view s;
  std::size_t pos = 0;
  const char* error = nullptr;

  constexpr void skipSpaces() {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\r')) ++pos;
  }
  static constexpr std::size_t capped(std::size_t n) {
    return n > kMaxExpansions ? kMaxExpansions + 1 : n;
  }
  // seq := item*   (stops at ')' ']' '|' or the end); `words` counts the words it may hold.
  constexpr std::size_t sequence(std::size_t depth, bool& anyWord) {
    std::size_t count = 1;
    for (;;) {
      skipSpaces();
      if (error || pos >= s.size() || s[pos] == ')' || s[pos] == ']' || s[pos] == '|') return count;
      if (s[pos] == '(' || s[pos] == '[') {
        const char close = s[pos] == '(' ? ')' : ']';
        const bool optional = close == ']';
        if (depth >= kMaxDepth) return fail("groups nested too deep");
        ++pos;
        bool groupWord = false;
        std::size_t alts = alternatives(depth + 1, !optional, groupWord);
        if (error) return 0;
        if (pos >= s.size() || s[pos] != close) return fail("a group is not closed");
        ++pos;
        if (optional) ++alts;
        anyWord = anyWord || groupWord;
        count = capped(count * alts);
        continue;
      }
      const std::size_t start = pos;
      while (pos < s.size() && s[pos] != ' ' && s[pos] != '\t' && s[pos] != '\r' &&
             !isSpecial(s[pos]))
        ++pos;
      const std::string_view word = s.substr(start, pos - start);
      if ((word.front() == '=' || word.front() == '^') && word.size() == 1)
        return fail("a marker without its word");
      if (word.find('*') != std::string_view::npos && word != "*")
        return fail("* must stand alone");
      anyWord = true;
    }
  }
  // alt := seq ('|' seq)*; inside ( ) every alternative must hold a word.
  constexpr std::size_t alternatives(std::size_t depth, bool needWords, bool& anyWord) {
    std::size_t count = 0;
    for (;;) {
      bool altWord = false;
      const std::size_t n = sequence(depth, altWord);
      if (error) return 0;
      if (needWords && !altWord) return fail("an empty alternative (use [ ] for optional words)");
      if (!altWord) return fail("an empty group");
      anyWord = true;
      count = capped(count + n);
      if (pos < s.size() && s[pos] == '|') {
        ++pos;
        continue;
      }
      return count;
    }
  }
  constexpr std::size_t fail(const char* what) {
    if (!error) error = what;
    return 0;
  }
};

}  // namespace detail

// The error of one pattern line, or nullptr.
constexpr const char* checkPattern(std::string_view line) {
  detail::PatternReader r{line};
  bool anyWord = false;
  const std::size_t n = r.sequence(0, anyWord);
  if (r.error) return r.error;
  if (r.pos < line.size()) return line[r.pos] == '|' ? "| outside a group" : "a group closes twice";
  if (!anyWord) return "a phrase without words";
  if (n > kMaxExpansions) return "a line stands for too many phrases";
  return nullptr;
}

// The first error of a whole file.
constexpr SyntaxError checkLexicon(std::string_view text) {
  std::size_t lineNo = 0;
  bool inList = false;
  bool listHasPhrase = false;
  std::size_t listLine = 0;
  while (!text.empty()) {
    ++lineNo;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
      line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '@') {
      if (inList && !listHasPhrase) return SyntaxError{listLine, "a list without phrases"};
      std::string_view name = line.substr(1);
      if (name.empty()) return SyntaxError{lineNo, "a list without a name"};
      for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
          return SyntaxError{lineNo, "a list name of other than a-z, 0-9 and -"};
      inList = true;
      listHasPhrase = false;
      listLine = lineNo;
      continue;
    }
    if (!inList) return SyntaxError{lineNo, "a phrase before any @list"};
    if (const char* e = checkPattern(line)) return SyntaxError{lineNo, e};
    listHasPhrase = true;
  }
  if (inList && !listHasPhrase) return SyntaxError{listLine, "a list without phrases"};
  if (!inList) return SyntaxError{lineNo == 0 ? 1 : lineNo, "no @list"};
  return SyntaxError{};
}

// The line of the first error, 0 when none: what the build's check compares, so that the
// compiler's message shows the number.
constexpr std::size_t errorLine(std::string_view text) { return checkLexicon(text).line; }

}  // namespace yaro::lexicon
