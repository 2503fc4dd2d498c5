#include "core/lexicon.h"

#include <map>
#include <set>
#include <stdexcept>

#include "core/lexicon_sources.h"
#include "core/lexicon_syntax.h"
#include "core/normalize.h"

namespace yaro::lexicon {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Expands the sequence that starts at `pos` up to a ')' ']' '|' or the end.
std::vector<std::string> sequence(std::string_view s, std::size_t& pos);

std::vector<std::string> alternatives(std::string_view s, std::size_t& pos) {
  std::vector<std::string> out;
  for (;;) {
    for (auto& a : sequence(s, pos)) out.push_back(std::move(a));
    if (pos < s.size() && s[pos] == '|') {
      ++pos;
      continue;
    }
    return out;
  }
}

std::string joined(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + ' ' + b;
}

std::vector<std::string> sequence(std::string_view s, std::size_t& pos) {
  std::vector<std::string> out = {""};
  for (;;) {
    while (pos < s.size() && isBlank(s[pos])) ++pos;
    if (pos >= s.size() || s[pos] == ')' || s[pos] == ']' || s[pos] == '|') return out;
    std::vector<std::string> part;
    if (s[pos] == '(' || s[pos] == '[') {
      const bool optional = s[pos] == '[';
      ++pos;
      part = alternatives(s, pos);
      if (pos < s.size()) ++pos;  // the closing bracket
      if (optional) part.emplace_back();
    } else {
      const std::size_t start = pos;
      while (pos < s.size() && !isBlank(s[pos]) && !detail::isSpecial(s[pos])) ++pos;
      part.emplace_back(s.substr(start, pos - start));
    }
    std::vector<std::string> next;
    next.reserve(out.size() * part.size());
    for (const auto& head : out)
      for (const auto& tail : part) next.push_back(joined(head, tail));
    out = std::move(next);
  }
}

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

std::vector<std::string> expandPattern(std::string_view line) {
  std::size_t pos = 0;
  return sequence(line, pos);
}

Result<std::vector<List>> readLexicon(std::string_view text) {
  const SyntaxError e = checkLexicon(text);
  if (!e.ok()) return failure("line " + std::to_string(e.line) + ": " + e.what);
  std::vector<List> lists;
  std::set<std::string> seen;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '@') {
      lists.push_back(List{std::string(line.substr(1)), {}});
      seen.clear();
      continue;
    }
    for (const auto& p : expandPattern(line)) {
      Phrase phrase(normalize(p));
      if (phrase.words.empty()) continue;  // only punctuation: nothing to find
      std::string key;
      for (const auto& w : phrase.words) key += w.text + char('0' + int(w.clitics)) + ' ';
      if (seen.insert(key).second) lists.back().phrases.push_back(std::move(phrase));
    }
  }
  return lists;
}

namespace {

struct Loaded {
  std::map<std::string, PhraseList, std::less<>> lists;
  std::vector<std::pair<std::string, std::string>> names;
};

// The embedded files were checked when the program was built, so reading cannot fail; a list
// named in two files is refused here, at start-up.
Loaded loadEmbedded() {
  Loaded out;
  for (const Source& source : kSources) {
    auto read = readLexicon(source.text);
    if (!read.ok()) throw std::logic_error(std::string(source.file) + ": " + read.error());
    for (auto& l : read.value()) {
      if (!out.lists.emplace(l.name, std::move(l.phrases)).second)
        throw std::logic_error("the list @" + l.name + " is in two lexicon files");
      out.names.emplace_back(l.name, std::string(source.file));
    }
  }
  return out;
}

const Loaded& loaded() {
  static const Loaded all = loadEmbedded();
  return all;
}

}  // namespace

const PhraseList& list(std::string_view name) {
  const auto& lists = loaded().lists;
  const auto it = lists.find(name);
  if (it == lists.end()) throw std::logic_error("no lexicon list @" + std::string(name));
  return it->second;
}

std::vector<std::pair<std::string, std::string>> embeddedLists() { return loaded().names; }

}  // namespace yaro::lexicon
