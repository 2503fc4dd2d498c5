#include "core/day_words.h"

#include "core/normalize.h"

namespace yaro {
namespace {

// One weekday, Sunday first: as said after «كل» and alone, the Standard Arabic form people
// also say (nullptr when it is the same) and the English name. The forms heard follow from
// these: each Arabic form normalised, with and without the article, and the English name
// (plural too after "every").
struct Weekday {
  const char* bare;
  const char* named;
  const char* standard;
  const char* english;
};
constexpr Weekday kWeekdays[] = {
    {"حد", "الأحد", "احد", "sunday"},        {"اتنين", "الاتنين", "اثنين", "monday"},
    {"تلات", "التلات", "ثلاثاء", "tuesday"}, {"أربع", "الأربع", "اربعاء", "wednesday"},
    {"خميس", "الخميس", nullptr, "thursday"}, {"جمعة", "الجمعة", nullptr, "friday"},
    {"سبت", "السبت", nullptr, "saturday"},
};

struct Heard {
  std::string word;
  int weekday;
  WeekdayForms forms;  // alone: heard in both readings
};

const std::vector<Heard>& heardWeekdays() {
  static const std::vector<Heard> list = [] {
    std::vector<Heard> out;
    for (int d = 0; d < 7; ++d) {
      const Weekday& w = kWeekdays[d];
      for (const char* arabic : {w.bare, w.standard}) {
        if (arabic == nullptr) continue;
        const std::string n = normalize(arabic);
        out.push_back({n, d, WeekdayForms::afterEvery});
        out.push_back({"ال" + n, d, WeekdayForms::alone});
      }
      out.push_back({w.english, d, WeekdayForms::alone});
      out.push_back({std::string(w.english) + "s", d, WeekdayForms::afterEvery});
    }
    return out;
  }();
  return list;
}

int wrap(int weekday) { return ((weekday % 7) + 7) % 7; }

}  // namespace

const std::vector<RelativeDay>& relativeDays() {
  static const std::vector<RelativeDay> list = {
      {{"the", "day", "after", "tomorrow"}, 2},
      {{"day", "after", "tomorrow"}, 2},
      {{"بعد", "بكره"}, 2},
      {{"بعد", "بكرا"}, 2},
      {{"بعد", "غد"}, 2},
      {{"بكره"}, 1},
      {{"بكرا"}, 1},
      {{"غدا"}, 1},
      {{"tomorrow"}, 1},
      {{"النهارده"}, 0},
      {{"انهارده"}, 0},
      {{"النهارضه"}, 0},
      {{"today"}, 0},
      {{"tonight"}, 0},
  };
  return list;
}

bool isRelativeDayWord(std::string_view word) {
  for (const RelativeDay& d : relativeDays())
    for (const std::string& w : d.words)
      if (w == word) return true;
  return false;
}

const char* relativeDayName(int daysAhead) {
  if (daysAhead == 1) return "بكرة";
  if (daysAhead == 2) return "بعد بكرة";
  return "النهارده";
}

std::optional<int> weekdayHeard(std::string_view word, WeekdayForms forms) {
  for (const Heard& h : heardWeekdays())
    if (h.word == word && (forms == WeekdayForms::afterEvery || h.forms == WeekdayForms::alone))
      return h.weekday;
  return std::nullopt;
}

const char* weekdayName(int weekday) { return kWeekdays[wrap(weekday)].named; }
const char* weekdayBareName(int weekday) { return kWeekdays[wrap(weekday)].bare; }

}  // namespace yaro
