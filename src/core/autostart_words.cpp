#include "core/autostart_words.h"

#include "core/lexicon.h"

namespace yaro {
namespace {

const PhraseList& joined() {
  static const PhraseList all = [] {
    PhraseList out = lexicon::list("autostart-off");
    const PhraseList& on = lexicon::list("autostart-on");
    out.insert(out.end(), on.begin(), on.end());
    return out;
  }();
  return all;
}

}  // namespace

const PhraseList& kAutostartWords = joined();

std::optional<bool> readAutostartAsk(const std::string& normalized) {
  static const PhraseList& off = lexicon::list("autostart-off");
  static const PhraseList& on = lexicon::list("autostart-on");
  // The refusal first: «الغي تشغيل يارو مع الجهاز» holds the words that turn it on.
  if (hasAny(normalized, off)) return false;
  if (hasAny(normalized, on)) return true;
  return std::nullopt;
}

const char* const kSayAutostartOn = "تمام، هشتغل أول ما الجهاز يفتح.";
const char* const kSayAutostartOff = "تمام، مش هشتغل لوحدي.";
const char* const kSayAutostartFailed = "معرفتش أظبط التشغيل مع الجهاز يا دابيل.";

}  // namespace yaro
