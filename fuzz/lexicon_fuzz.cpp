// A lexicon text and an utterance: the build-time check and the reader agree on what is well
// formed; every phrase read is found in its own words; searching any utterance with the
// phrases read and with the embedded lists stays inside the text and gives valid UTF-8.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "common/utf8.h"
#include "core/lexicon.h"
#include "core/lexicon_syntax.h"
#include "core/normalize.h"
#include "core/phrase_match.h"

namespace {

using namespace yaro;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void searchAll(const std::string& text, const PhraseList& list) {
  for (const Phrase& p : list) {
    const Found f = findPhrase(text, p);
    if (!f.ok()) continue;
    check(f.begin < f.end && f.end <= text.size());
  }
  const std::string rest = stripAfter(text, list);
  check(rest.size() <= text.size());
  if (utf8::valid(text)) check(utf8::valid(rest));
  (void)hasAny(text, list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string lexiconText = in.ConsumeRandomLengthString(4096);
  const std::string said = in.ConsumeRemainingBytesAsString();
  const std::string text = normalize(said);

  const auto read = lexicon::readLexicon(lexiconText);
  check(read.ok() == lexicon::checkLexicon(lexiconText).ok());
  if (read.ok()) {
    for (const auto& l : read.value()) {
      for (const Phrase& p : l.phrases) {
        // Its own words, "*" standing for any one word, hold the phrase.
        std::string own;
        for (const auto& w : p.words)
          own += (own.empty() ? "" : " ") + (w.text == "*" ? "x" : w.text);
        check(findPhrase(own, p).ok());
      }
      searchAll(text, l.phrases);
    }
  }
  for (const auto& [name, file] : lexicon::embeddedLists()) searchAll(text, lexicon::list(name));
  return 0;
}
