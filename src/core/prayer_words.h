#pragma once
// Prayer times asked aloud: what is asked («الفجر الساعه كام», «مواعيد الصلاه في المنصوره»,
// «فاضل قد ايه على الفطار», «الصلاه الجايه امتى»), and the sentences that answer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock_words.h"
#include "core/prayer_times.h"
#include "core/weather_ask.h"

namespace yaro {

enum class PrayerQuestion { one, all, next, countdown };

// Which time of the day a question names; imsak is Fajr less 10 minutes (the Egyptian custom).
enum class PrayerSlot { fajr, dhuhr, asr, maghrib, isha, iftar, imsak };

struct PrayerAsk {
  PrayerQuestion question = PrayerQuestion::one;
  PrayerSlot slot = PrayerSlot::fajr;
  // Days after today: «بكره» 1, «بعد بكره» 2, a weekday the days until it (0 for today's).
  int daysAhead = 0;
  bool weekdayNamed = false;
  int weekday = 0;   // 0 = Sunday, when weekdayNamed
  WeatherAsk place;  // place and placeSaid "" when none was named
};

// What `said` (as received) asks of the prayer times, or nothing when it does not ask for
// one: a prayer's name must come with a question («امتى», «الساعه كام», «فاضل») or stand
// alone, so «شغل اغنيه العصر» stays music; «في المغرب» is the country.
std::optional<PrayerAsk> readPrayerAsk(std::string_view said, std::string_view normalized);

// The spoken name of a slot: «الفجر», «الضهر», «العصر», «المغرب», «العشا», «الفطار», «الإمساك».
const char* prayerSlotName(PrayerSlot slot);

// «النهارده», «بكرة», «بعد بكرة», «يوم الجمعة».
std::string prayerDayWords(const PrayerAsk& ask);

inline constexpr const char* kSayPrayerNoZone = "معرفتش أحسب مواعيد المكان ده يا دابيل.";
inline constexpr const char* kSayPrayerNoSun =
    "الشمس مش بتطلع أو مش بتغرب هناك اليوم ده، مفيش مواعيد أقدر أقولها.";

}  // namespace yaro
