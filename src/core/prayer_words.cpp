#include "core/prayer_words.h"

#include <vector>

#include "core/clock_lines.h"
#include "core/lexicon.h"
#include "core/normalize.h"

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
// Words that may stand beside a prayer's name in a bare question («العشا», «المغرب بكره»).
const std::vector<std::string_view> kBare = {"النهارده", "انهارده", "بكره", "بكرا", "بعد", "today",
                                             "tomorrow", "is",      "صلاه", "يا",   "يارو"};

const char* const kWeekdayWords[7][3] = {
    {"الحد", "الاحد", "sunday"},       {"الاتنين", "الاثنين", "monday"},
    {"التلات", "الثلاثاء", "tuesday"}, {"الاربع", "الاربعاء", "wednesday"},
    {"الخميس", "الخميس", "thursday"},  {"الجمعه", "الجمعه", "friday"},
    {"السبت", "السبت", "saturday"},
};

std::vector<std::string_view> splitSpaces(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < s.size()) {
    const std::size_t end = s.find(' ', at);
    out.push_back(s.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return out;
}

// A place ends before the first word that only asks («المغرب في طنطا امتى»).
void trimAsking(WeatherAsk& place) {
  const auto norm = splitSpaces(place.place);
  const auto said = splitSpaces(place.placeSaid);
  if (norm.size() != said.size()) return;
  for (std::size_t i = 0; i < norm.size(); ++i) {
    bool asking = norm[i] == "امتي" || norm[i] == "كام" || norm[i] == "الساعه" ||
                  norm[i] == "when" || norm[i] == "فاضل" || norm[i] == "يوم";
    for (const auto& day : kWeekdayWords)
      for (const char* w : day) asking = asking || norm[i] == w;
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

std::string minutesWord(int m) {
  if (m == 1) return "ودقيقة";
  if (m == 2) return "ودقيقتين";
  return "و" + std::to_string(m) + (m <= 10 ? " دقايق" : " دقيقة");
}

int hour12(int h) { return h % 12 == 0 ? 12 : h % 12; }

const char* dayPart(int hour) {
  if (hour < 3) return "بالليل";
  if (hour < 6) return "الفجر";
  if (hour < 12) return "الصبح";
  if (hour < 14) return "الضهر";
  if (hour < 17) return "العصر";
  if (hour < 21) return "المسا";
  return "بالليل";
}

}  // namespace

std::string clockPlain(const ClockReading& t) {
  const int h = hour12(t.hour);
  switch (t.minute) {
    case 0:
      return std::to_string(h);
    case 15:
      return std::to_string(h) + " وربع";
    case 30:
      return std::to_string(h) + " ونص";
    case 45:
      return std::to_string(hour12(t.hour + 1)) + " إلا ربع";
    default:
      return std::to_string(h) + " " + minutesWord(t.minute);
  }
}

std::string clockWithPart(const ClockReading& t) {
  // «إلا ربع» names the next hour, and its part of the day.
  return clockPlain(t) + " " + dayPart(t.minute == 45 ? (t.hour + 1) % 24 : t.hour);
}

std::string clockShort(const ClockReading& t) {
  const std::string h = std::to_string(hour12(t.hour));
  return t.minute == 0 ? h : h + " و" + std::to_string(t.minute);
}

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
  if (ask.daysAhead == 1) return "بكرة";
  if (ask.daysAhead == 2) return "بعد بكرة";
  return "النهارده";
}

std::optional<PrayerAsk> readPrayerAsk(std::string_view said, std::string_view normalized) {
  PrayerAsk ask;
  const auto words = splitSpaces(normalized);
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
      bool allowed = false;
      for (const auto b : kBare) allowed = allowed || words[i] == b;
      for (const auto& day : kWeekdayWords)
        for (const char* w : day) allowed = allowed || words[i] == w;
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
  for (int d = 0; d < 7 && !ask.weekdayNamed; ++d)
    for (const char* w : kWeekdayWords[d])
      for (const auto word : words)
        if (word == w && !ask.weekdayNamed) ask.weekdayNamed = true, ask.weekday = d;
  return ask;
}

}  // namespace yaro
