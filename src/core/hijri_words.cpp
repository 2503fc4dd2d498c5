#include "core/hijri_words.h"

#include <vector>

#include "core/clock_lines.h"
#include "core/day_words.h"
#include "core/hijri.h"
#include "core/lexicon.h"
#include "core/normalize.h"

namespace yaro {
namespace {

const PhraseList& kHijriDate = lexicon::list("hijri-date");
const PhraseList& kRamadan = lexicon::list("ramadan");
const PhraseList& kFitr = lexicon::list("eid-fitr");
const PhraseList& kAdha = lexicon::list("eid-adha");
const PhraseList& kEid = lexicon::list("eid");
// A feast named with one of these is a question about its date, not a song's title.
const PhraseList& kAsking = lexicon::list("feast-asking");

struct Feast {
  const char* name;
  int month;
  int day;
};
constexpr Feast kRamadanStart{"رمضان", 9, 1};
constexpr Feast kFitrDay{"عيد الفطر", 10, 1};
constexpr Feast kAdhaDay{"عيد الأضحى", 12, 10};

std::string civilWords(std::int64_t dayNumber) {
  const CivilDate d = civilFromDayNumber(dayNumber);
  return std::string("يوم ") + weekdayName(weekdayOf(dayNumber)) + " " + std::to_string(d.day) +
         " " + monthName(d.month);
}

// The next day (today included) that is `feast`'s date, in this Hijri year or the next.
std::optional<std::int64_t> nextFeast(const Feast& feast, const HijriDate& h) {
  for (int year = h.year; year <= h.year + 1; ++year) {
    const auto at = dayNumberOfHijri(HijriDate{year, feast.month, feast.day});
    if (!at) return std::nullopt;
    const auto today = dayNumberOfHijri(h);
    if (*at >= *today) return at;
  }
  return std::nullopt;
}

std::string untilFeast(const Feast& feast, const HijriDate& h, std::int64_t today) {
  const auto at = nextFeast(feast, h);
  if (!at) return kHijriOutOfTable;
  if (*at == today)
    return std::string("النهارده أول ") + feast.name + "، كل سنة وانت طيب يا دابيل.";
  return "فاضل " + dayCount(*at - today) + " على " + feast.name + "، أوله حوالي " +
         civilWords(*at) + ".";
}

}  // namespace

std::string dayCount(long long n) {
  if (n == 1) return "يوم";
  if (n == 2) return "يومين";
  return std::to_string(n) + (n >= 3 && n <= 10 ? " أيام" : " يوم");
}

std::optional<std::string> hijriReply(std::string_view normalized, const LocalDateTime& now) {
  const bool date = hasAny(normalized, kHijriDate);
  const bool asking = hasAny(normalized, kAsking) || normalized == "رمضان" || normalized == "العيد";
  const bool ramadan = asking && hasAny(normalized, kRamadan);
  const bool fitr = asking && hasAny(normalized, kFitr);
  const bool adha = asking && hasAny(normalized, kAdha);
  const bool eid = asking && hasAny(normalized, kEid);
  if (!date && !ramadan && !fitr && !adha && !eid) return std::nullopt;

  const CivilDate civil{now.year, now.month, now.day};
  const std::int64_t today = civilDayNumber(civil);
  const auto h = hijriFromCivil(civil);
  if (!h) return std::string(kHijriOutOfTable);
  if (date)
    return "النهارده " + std::to_string(h->day) + " " + hijriMonthName(h->month) + " " +
           std::to_string(h->year) + ".";
  if (ramadan && !fitr && !adha) {
    if (h->month == kRamadanStart.month) {
      const int left = hijriMonthLength(h->year, h->month) - h->day;
      const std::string head = "النهارده " + std::to_string(h->day) + " رمضان، ";
      if (left == 0) return head + "وده آخر يوم فيه.";
      return head + "فاضل " + dayCount(left) + ".";
    }
    return untilFeast(kRamadanStart, *h, today);
  }
  if (fitr) return untilFeast(kFitrDay, *h, today);
  if (adha) return untilFeast(kAdhaDay, *h, today);
  // «العيد» alone: whichever of the two comes first.
  const auto a = nextFeast(kFitrDay, *h);
  const auto b = nextFeast(kAdhaDay, *h);
  if (!a || !b) return std::string(kHijriOutOfTable);
  return untilFeast(*a <= *b ? kFitrDay : kAdhaDay, *h, today);
}

}  // namespace yaro
