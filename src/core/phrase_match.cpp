#include "core/phrase_match.h"

#include <array>
#include <bit>
#include <cstdint>

#include "common/utf8.h"

namespace yaro {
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

bool isArabicLetter(char32_t c) { return (c >= 0x620 && c <= 0x64A) || (c >= 0x66E && c <= 0x6D3); }

// Only a word made of Arabic letters takes clitics; Latin words and numbers stay whole.
bool allArabic(std::string_view word) {
  for (std::size_t pos = 0; pos < word.size();)
    if (!isArabicLetter(utf8::decode(word, pos))) return false;
  return !word.empty();
}

constexpr std::string_view kArticle = "ال";

// A prefix form: conjunction, preposition and article as written together.
struct Prefix {
  std::string text;
  bool article = false;
  bool absorbsAlef = false;  // ل + ال is written لل
};

std::vector<Prefix> buildPrefixes() {
  std::vector<Prefix> out;
  for (const char* conj : {"", "و", "ف"})
    for (const char* prep : {"", "ب", "ل", "ك"})
      for (const bool article : {false, true}) {
        std::string text = std::string(conj) + prep;
        const bool lam = std::string_view(prep) == "ل";
        if (article) text += lam ? "ل" : std::string(kArticle);
        out.push_back(Prefix{text, article, article && lam});
      }
  return out;
}

const std::vector<Prefix>& prefixes() {
  static const std::vector<Prefix> list = buildPrefixes();
  return list;
}

bool startsWith(std::string_view s, std::string_view head) {
  return s.substr(0, head.size()) == head;
}

// The prefix forms `word` starts with, as bits into prefixes(): walked part by part
// (conjunction, preposition, article) so a word costs a few comparisons, not one per form.
std::uint32_t formsOf(std::string_view word, const std::vector<Prefix>& forms) {
  std::uint32_t bits = 0;
  constexpr std::array<std::string_view, 3> kConj = {"", "و", "ف"};
  constexpr std::array<std::string_view, 4> kPrep = {"", "ب", "ل", "ك"};
  for (std::size_t c = 0; c < kConj.size(); ++c) {
    if (!startsWith(word, kConj[c])) continue;
    const std::string_view afterConj = word.substr(kConj[c].size());
    for (std::size_t p = 0; p < kPrep.size(); ++p) {
      if (!startsWith(afterConj, kPrep[p])) continue;
      const std::size_t base = (c * kPrep.size() + p) * 2;  // the order of buildPrefixes
      bits |= 1u << base;
      if (startsWith(word, forms[base + 1].text)) bits |= 1u << (base + 1);
    }
  }
  return bits;
}

// Attached pronouns and the object forms Egyptian speech glues to a verb.
constexpr std::array<std::string_view, 30> kSuffixes = {
    "ه",  "ها", "هم",  "هما", "هن",  "ك",   "كي",  "كم",   "كو",   "ني",
    "نا", "ي",  "و",   "وا",  "وه",  "وها", "وهم", "وني",  "لي",   "ليا",
    "لك", "له", "لها", "لهم", "لنا", "لكم", "لكو", "هالي", "هولي", "هملي"};
constexpr std::size_t kLongestSuffix = 8;  // bytes

bool isSuffix(std::string_view rest) {
  if (rest.empty()) return true;
  if (rest.size() > kLongestSuffix) return false;
  for (const auto s : kSuffixes)
    if (rest == s) return true;
  return false;
}

}  // namespace

Phrase::Phrase(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;  // NOLINT(bugprone-inc-dec-in-conditions)
    std::size_t end = pos;
    while (end < text.size() && text[end] != ' ') ++end;
    std::string_view word = text.substr(pos, end - pos);
    pos = end;
    if (word.empty()) continue;
    Clitics marked = Clitics::any;
    if (word == "*") {
      words.push_back(PhraseWord{"*", Clitics::wildcard});
    } else {
      if (word.front() == '=' || word.front() == '^') {
        marked = word.front() == '=' ? Clitics::none : Clitics::noArticle;
        word.remove_prefix(1);
      }
      // The same words the text is split into ("what's" is "what" and "s").
      for (const TextWord& t : splitTextWords(word)) {
        const std::string_view part = word.substr(t.begin, t.end - t.begin);
        words.push_back(PhraseWord{std::string(part), allArabic(part) ? marked : Clitics::none});
      }
    }
  }
  for (const auto& w : words) {
    if (!this->text.empty()) this->text += ' ';
    this->text += w.text;
  }
}

std::vector<TextWord> splitTextWords(std::string_view text) {
  std::vector<TextWord> out;
  std::size_t pos = 0;
  bool inWord = false;
  while (pos < text.size()) {
    const std::size_t at = pos;
    const bool letter = isWordChar(utf8::decode(text, pos));
    if (letter && !inWord) out.push_back(TextWord{at, at});
    if (letter) out.back().end = pos;
    inWord = letter;
  }
  return out;
}

MatchText::MatchText(std::string_view text) : text_(text), spans_(splitTextWords(text)) {
  words_.reserve(spans_.size());
  const auto& forms = prefixes();
  for (const TextWord& s : spans_) {
    Word w{text.substr(s.begin, s.end - s.begin), 0, false};
    w.arabic = allArabic(w.text);
    if (w.arabic) w.forms = formsOf(w.text, forms);
    words_.push_back(w);
  }
}

bool MatchText::matches(const Word& w, const PhraseWord& p) {
  switch (p.clitics) {
    case Clitics::wildcard:
      return true;
    case Clitics::none:
      return w.text == p.text;
    case Clitics::any:
    case Clitics::noArticle:
      break;
  }
  if (!w.arabic) return w.text == p.text;
  const auto& forms = prefixes();
  const bool hasArticle = std::string_view(p.text).substr(0, kArticle.size()) == kArticle;
  // Only the prefix forms the word starts with, usually one or two.
  for (std::uint32_t bits = w.forms; bits != 0; bits &= bits - 1) {
    const Prefix& f = forms[static_cast<std::size_t>(std::countr_zero(bits))];
    std::string_view target = p.text;
    if (f.article) {
      if (p.clitics == Clitics::noArticle) continue;
      if (hasArticle) {
        if (!f.absorbsAlef) continue;  // «بالالجو» is no word
        target.remove_prefix(kArticle.size());
        if (target.empty()) continue;
      }
    }
    const std::string_view rest = w.text.substr(f.text.size());
    if (rest.substr(0, target.size()) == target && isSuffix(rest.substr(target.size())))
      return true;
  }
  return false;
}

Found MatchText::find(const Phrase& phrase) const {
  const std::size_t k = phrase.words.size();
  if (k == 0 || k > words_.size()) return {};
  for (std::size_t i = 0; i + k <= words_.size(); ++i) {
    std::size_t j = 0;
    while (j < k && matches(words_[i + j], phrase.words[j])) ++j;
    if (j == k) return Found{spans_[i].begin, spans_[i + k - 1].end};
  }
  return {};
}

bool wordMatches(std::string_view word, const PhraseWord& p) {
  const MatchText t(word);
  Phrase one;
  one.words.push_back(p);
  return splitTextWords(word).size() == 1 && t.find(one).ok();
}

Found findPhrase(std::string_view text, const Phrase& phrase) {
  return MatchText(text).find(phrase);
}

bool hasAny(std::string_view text, const PhraseList& phrases) {
  return hasAny(MatchText(text), phrases);
}

bool hasAny(const MatchText& t, const PhraseList& phrases) {
  for (const auto& phrase : phrases)
    if (t.find(phrase).ok()) return true;
  return false;
}

std::string stripAfter(std::string_view text, const PhraseList& phrases) {
  const MatchText t(text);
  for (const auto& phrase : phrases) {
    const Found f = t.find(phrase);
    if (f.ok()) return utf8::trim(text.substr(f.end));
  }
  return "";
}

}  // namespace yaro
