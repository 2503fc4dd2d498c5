#pragma once
// Word-aware matching of trigger phrases, catalogue keys and music words in normalised text.
//
// A phrase is a sequence of words that must meet consecutive words of the text. An Arabic
// phrase word may carry the clitics Arabic writes onto a word: a conjunction (و ف), a
// preposition (ب ل ك), the article (ال, with ل + ال written لل) and an attached pronoun
// (ـه ـها ـك ـني ـلي ـهالي …), so «وشغلهالي» holds «شغل» and «بالجو» holds «الجو», but
// «اسكتلندا» does not hold «اسكت». A word with a Latin letter or a digit matches only whole.
//
// Phrase text syntax (also what the lexicon files expand to): words separated by spaces;
// `=word` matches only the whole word (a short key such as «نون» that clitics would find in
// «فنون»); `^word` takes no article (a verb: «شغل» is in «شغلها» but not in «الشغل»); `*`
// stands for any one word («hi *» is "hi" followed by something).
//
// Cost: for each start word of the text and each phrase, at most the phrase's word count of
// word comparisons, each trying at most four prefix forms the text word starts with; so one
// search is linear in (text words × lexicon words).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yaro {

// How much a phrase word allows around it.
enum class Clitics { any, noArticle, none, wildcard };

struct PhraseWord {
  std::string text;  // normalised, without its marker
  Clitics clitics = Clitics::any;
};

struct Phrase {
  Phrase() = default;
  // Reads the syntax above from normalised text; implicit so that a list can be written as
  // {"الساعه كام", "what time"}.
  Phrase(std::string_view text);  // NOLINT(google-explicit-constructor)
  Phrase(const char* text) : Phrase(std::string_view(text)) {}         // NOLINT
  Phrase(const std::string& text) : Phrase(std::string_view(text)) {}  // NOLINT

  std::string text;  // the words without markers, single-spaced ("*" stays)
  std::vector<PhraseWord> words;
};

using PhraseList = std::vector<Phrase>;

// The words of a normalised text: maximal runs of letters and digits, with byte offsets.
struct TextWord {
  std::size_t begin = 0;
  std::size_t end = 0;
};
std::vector<TextWord> splitTextWords(std::string_view text);

// Where a phrase was found: the bytes from its first word's start to its last word's end.
struct Found {
  std::size_t begin = std::string_view::npos;
  std::size_t end = std::string_view::npos;
  bool ok() const { return begin != std::string_view::npos; }
};

// A normalised text split once for many searches. It refers to the text, which must outlive it.
class MatchText {
 public:
  explicit MatchText(std::string_view text);
  // The first occurrence of `phrase`.
  Found find(const Phrase& phrase) const;
  std::string_view text() const { return text_; }

 private:
  struct Word {
    std::string_view text;
    std::uint32_t forms = 0;  // the prefix forms it starts with
    bool arabic = false;
  };
  static bool matches(const Word& w, const PhraseWord& p);
  std::string_view text_;
  std::vector<TextWord> spans_;
  std::vector<Word> words_;
};

// True when the text word `word` is `p` with the clitics `p` allows.
bool wordMatches(std::string_view word, const PhraseWord& p);

// The first occurrence of `phrase` in `text` (normalised).
Found findPhrase(std::string_view text, const Phrase& phrase);

// True when any phrase of the list occurs in `text`.
bool hasAny(std::string_view text, const PhraseList& phrases);
bool hasAny(const MatchText& text, const PhraseList& phrases);

// For the first phrase of the list that occurs at all, what follows its first occurrence,
// trimmed; "" when none occurs. The list's order decides, not the position in the text.
std::string stripAfter(std::string_view text, const PhraseList& phrases);

}  // namespace yaro
