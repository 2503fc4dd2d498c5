#include "core/music.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/utf8.h"
#include "core/cascade.h"
#include "core/lexicon.h"
#include "core/phrase_match.h"
#include "core/text_words.h"

namespace yaro {
namespace {

const std::unordered_set<std::string_view> kMusicFillers = {
    "شغل",   "شغلي", "شغللي", "افتح",  "افتحلي", "سمعني",  "اعزف",  "لي",
    "هات",   "play", "some",  "اغنيه", "اغاني",  "موسيقي", "مزيكا", "song",
    "music", "علي",  "من",    "بتاع",  "بتاعه",  "للمطرب", "ل"};
constexpr std::size_t kMinQuery = 3;  // code points

bool names(const std::string& text, const CatalogueLookups& c) {
  return (c.findApp && c.findApp(text)) || (c.findSite && c.findSite(text)) ||
         (c.findFolder && c.findFolder(text));
}

}  // namespace

bool isMusicRequest(const std::string& normalized, const CatalogueLookups& catalogues) {
  static const PhraseList& nouns = lexicon::list("music-nouns");
  static const PhraseList& verbs = lexicon::list("music-verbs");
  static const PhraseList& openWords = lexicon::list("music-open");
  static const PhraseList& onYouTube = lexicon::list("music-on-youtube");
  static const PhraseList& openFile = lexicon::list("open-file");
  // «شغل ملف التقرير» opens the file, as «افتح ملف التقرير» does.
  if (hasAny(normalized, openFile)) return false;
  // «شغل عمرو دياب علي يوتيوب» names the site only as where to play.
  if (!hasAny(normalized, onYouTube) && names(normalized, catalogues)) return false;
  if (hasAny(normalized, nouns)) return true;
  return hasAny(normalized, verbs) && !hasAny(normalized, openWords);
}

std::string extractMusicQuery(const std::string& normalized) {
  std::string query;
  for (const std::string_view word : splitAtSpaces(normalized)) {
    if (kMusicFillers.count(word)) continue;
    if (!query.empty()) query += ' ';
    query += word;
  }
  return utf8::count(query) >= kMinQuery ? query : std::string();
}

}  // namespace yaro
