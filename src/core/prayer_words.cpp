#include "core/prayer_words.h"

#include <vector>

#include "core/day_words.h"
#include "core/lexicon.h"
#include "core/normalize.h"
#include "core/text_words.h"

namespace yaro {
namespace {

struct Named {
  std::string_view word;  // normalised
  PrayerSlot slot;
};

// The prayers by name, normalised (a name is one whole word of the text).
const std::vector<Named> kSlots = {
    {"الفجر", PrayerSlot::fajr},      {"fajr", PrayerSlot::fajr},
    {"الضهر", PrayerSlot::dhuhr},     {"الظهر", PrayerSlot::dhuhr},
    {"dhuhr", PrayerSlot::dhuhr},     {"العصر", PrayerSlot::asr},
    {"asr", PrayerSlot::asr},         {"المغرب", PrayerSlot::maghrib},
    {"maghrib", PrayerSlot::maghrib}, {"العشا", PrayerSlot::isha},
    {"isha", PrayerSlot::isha},       {"الفطار", PrayerSlot::iftar},
    {"الافطار", PrayerSlot::iftar},   {"iftar", PrayerSlot::iftar},
    {"السحور", PrayerSlot::imsak},    {"الامساك", PrayerSlot::imsak},
    {"suhoor", PrayerSlot::imsak},    {"imsak", PrayerSlot::imsak},
};
const PhraseList& kAll = lexicon::list("prayer-all");
const PhraseList& kNext = lexicon::list("prayer-next");
const PhraseList& kCountdown = lexicon::list("prayer-countdown");
const PhraseList& kAsking = lexicon::list("prayer-asking");
// Words besides the days' that may stand beside a prayer's name in a bare question («العشا»,
// «المغرب بكره», «صلاه العشا يوم الجمعه»).
const std::vector<std::string_view> kBare = {"is", "صلاه", "يا", "يارو"};

bool isWeekday(std::string_view word) {
  return weekdayHeard(word, WeekdayForms::alone).has_value();
}

// A place ends before the first word that only asks («المغرب في طنطا امتى»).
void trimAsking(WeatherAsk& place) {
  const auto norm = splitAtSpaces(place.place);
  const auto said = splitAtSpaces(place.placeSaid);
  if (norm.size() != said.size()) return;
  for (std::size_t i = 0; i < norm.size(); ++i) {
    bool asking = norm[i] == "امتي" || norm[i] == "كام" || norm[i] == "الساعه" ||
                  norm[i] == "when" || norm[i] == "فاضل" || norm[i] == "يوم";
    asking = asking || isWeekday(norm[i]);
    if (!asking) continue;
    const auto upTo = [i](const std::vector<std::string_view>& parts, const std::string& whole) {
      if (i == 0) return std::string();
      return whole.substr(
          0, static_cast<std::size_t>(parts[i - 1].data() + parts[i - 1].size() - whole.data()));
    };
    place.placeSaid = upTo(said, place.placeSaid);
    place.place = upTo(norm, place.place);
    return;
  }
}

}  // namespace

const char* prayerSlotName(PrayerSlot slot) {
  switch (slot) {
    case PrayerSlot::fajr:
      return "الفجر";
    case PrayerSlot::dhuhr:
      return "الضهر";
    case PrayerSlot::asr:
      return "العصر";
    case PrayerSlot::maghrib:
      return "المغرب";
    case PrayerSlot::isha:
      return "العشا";
    case PrayerSlot::iftar:
      return "الفطار";
    case PrayerSlot::imsak:
      return "الإمساك";
  }
  return "";
}

std::string prayerDayWords(const PrayerAsk& ask) {
  if (ask.weekdayNamed && ask.daysAhead > 2) return std::string("يوم ") + weekdayName(ask.weekday);
  return relativeDayName(ask.daysAhead);
}

std::optional<PrayerAsk> readPrayerAsk(std::string_view said, std::string_view normalized) {
  PrayerAsk ask;
  const auto words = splitAtSpaces(normalized);
  bool named = false;
  std::size_t namedAt = 0;
  for (std::size_t i = 0; i < words.size() && !named; ++i)
    for (const Named& n : kSlots)
      if (words[i] == n.word) {
        // «الساعه كام في المغرب»: the country, not the prayer.
        if (n.slot == PrayerSlot::maghrib && i > 0 && (words[i - 1] == "في" || words[i - 1] == "ف"))
          continue;
        ask.slot = n.slot, named = true, namedAt = i;
        break;
      }
  const bool all = hasAny(normalized, kAll);
  const bool next = hasAny(normalized, kNext);
  if (all)
    ask.question = PrayerQuestion::all;
  else if (next)
    ask.question = PrayerQuestion::next;
  else if (!named)
    return std::nullopt;
  else if (hasAny(normalized, kCountdown))
    ask.question = PrayerQuestion::countdown;
  else if (!hasAny(normalized, kAsking)) {
    // A bare name: «العشا», «المغرب بكره»; anything else beside it is another rule's.
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (i == namedAt) continue;
      bool allowed = isRelativeDayWord(words[i]) || isWeekday(words[i]);
      for (const auto b : kBare) allowed = allowed || words[i] == b;
      if (!allowed) return std::nullopt;
    }
  }

  PhraseList triggers = kAll;
  triggers.insert(triggers.end(), kNext.begin(), kNext.end());
  for (const Named& n : kSlots) triggers.emplace_back(std::string(n.word));
  ask.place = readWeatherAsk(said, triggers);
  trimAsking(ask.place);
  switch (ask.place.day) {
    case ForecastDay::today:
      ask.daysAhead = 0;
      break;
    case ForecastDay::tomorrow:
      ask.daysAhead = 1;
      break;
    case ForecastDay::afterTomorrow:
      ask.daysAhead = 2;
      break;
  }
  for (const auto word : words)
    if (const auto d = weekdayHeard(word, WeekdayForms::alone); d && !ask.weekdayNamed)
      ask.weekdayNamed = true, ask.weekday = *d;
  return ask;
}

}  // namespace yaro
