#include "core/weather_ask.h"

#include <vector>

#include "common/utf8.h"
#include "core/day_words.h"
#include "core/normalize.h"
#include "core/phrase_match.h"

namespace yaro {
namespace {

using Words = std::vector<std::string_view>;

// One word of the utterance as written and in normalised form.
struct Word {
  std::string said;
  std::string norm;
};

// Whatever normalisation turns into a space parts words; so the words' normal forms joined by
// spaces are the normalised text, and each place word keeps its spelling as said.
bool separates(std::string_view ch) {
  std::string probe = "x";
  probe.append(ch);
  probe.push_back('x');
  return normalize(probe) == "x x";
}

std::vector<Word> splitWords(std::string_view text) {
  std::vector<Word> words;
  std::string said;
  const auto flush = [&] {
    std::string n = normalize(said);
    if (!n.empty()) words.push_back({said, std::move(n)});
    said.clear();
  };
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    utf8::decode(text, pos);
    const std::string_view ch = text.substr(start, pos - start);
    if (separates(ch))
      flush();
    else
      said += ch;
  }
  flush();
  return words;
}

ForecastDay forecastDay(int daysAhead) {
  if (daysAhead == 1) return ForecastDay::tomorrow;
  if (daysAhead == 2) return ForecastDay::afterTomorrow;
  return ForecastDay::today;
}

// Words that only ask, dropped from the end of a place.
const std::vector<Words>& trailingAsks() {
  static const std::vector<Words> list = {
      {"عامل", "ايه"}, {"عامله", "ايه"}, {"ايه"}, {"كده"},    {"دلوقتي"}, {"يا", "يارو"},
      {"يارو"},        {"لو", "سمحت"},   {"now"}, {"please"}, {"for"},
  };
  return list;
}

template <typename Seq>
bool matchesAt(const std::vector<Word>& words, std::size_t at, const Seq& seq) {
  if (at + seq.size() > words.size()) return false;
  for (std::size_t i = 0; i < seq.size(); ++i)
    if (words[at + i].norm != seq[i]) return false;
  return true;
}

// The day phrase that starts at `at`, if any.
const RelativeDay* dayAt(const std::vector<Word>& words, std::size_t at) {
  for (const RelativeDay& d : relativeDays())
    if (matchesAt(words, at, d.words)) return &d;
  return nullptr;
}

// The index of the first word after the trigger, or words.size() when no trigger occurs.
std::size_t afterTrigger(const std::vector<Word>& words, const PhraseList& triggers) {
  std::string joined;
  std::vector<std::size_t> ends;  // the end of each word in `joined`
  for (const Word& w : words) {
    if (!joined.empty()) joined += ' ';
    joined += w.norm;
    ends.push_back(joined.size());
  }
  std::size_t triggerEnd = std::string::npos;
  std::size_t first = std::string::npos;
  for (const Phrase& t : triggers) {
    const Found f = findPhrase(joined, t);
    if (f.ok() && f.begin < first) first = f.begin, triggerEnd = f.end;
  }
  if (first == std::string::npos) return words.size();
  std::size_t i = 0;
  while (i < words.size() && ends[i] < triggerEnd) ++i;
  return i + 1;  // past the word the trigger ends in
}

}  // namespace

WeatherAsk readWeatherAsk(std::string_view text, const PhraseList& triggers) {
  const std::vector<Word> words = splitWords(text);
  WeatherAsk ask;
  bool dayFound = false;
  for (std::size_t i = 0; i < words.size() && !dayFound; ++i) {
    if (const RelativeDay* d = dayAt(words, i))
      ask.day = forecastDay(d->daysAhead), dayFound = true;
  }

  std::size_t i = afterTrigger(words, triggers);
  while (i < words.size() && words[i].norm != "في" && words[i].norm != "ف" && words[i].norm != "in")
    ++i;
  std::vector<const Word*> place;
  for (++i; i < words.size();) {
    if (const RelativeDay* d = dayAt(words, i)) {
      i += d->words.size();
      continue;
    }
    place.push_back(&words[i++]);
  }
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (const Words& tail : trailingAsks()) {
      if (tail.size() > place.size()) continue;
      bool same = true;
      for (std::size_t k = 0; k < tail.size(); ++k)
        same = same && place[place.size() - tail.size() + k]->norm == tail[k];
      if (!same) continue;
      place.resize(place.size() - tail.size());
      trimmed = true;
    }
  }
  for (const Word* w : place) {
    if (!ask.place.empty()) ask.place += ' ', ask.placeSaid += ' ';
    ask.place += w->norm;
    ask.placeSaid += w->said;
  }
  return ask;
}

}  // namespace yaro
