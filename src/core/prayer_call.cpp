#include "core/prayer_call.h"

#include "core/prayer_times.h"

namespace yaro {
namespace {

constexpr std::int64_t kMinuteMs = std::int64_t{60} * 1000;
constexpr std::int64_t kDayMs = kMinuteMs * 24 * 60;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return (a >= 0 ? a : a - b + 1) / b; }

struct Named {
  Prayer prayer;
  const char* name;
};

constexpr Named kFive[] = {{Prayer::fajr, "الفجر"},
                           {Prayer::dhuhr, "الضهر"},
                           {Prayer::asr, "العصر"},
                           {Prayer::maghrib, "المغرب"},
                           {Prayer::isha, "العشا"}};

}  // namespace

std::optional<PrayerCall> nextPrayerCall(const Place& place, std::int64_t afterMs,
                                         const ZoneOffsetFn& zoneOffset) {
  const auto offset = zoneOffset ? zoneOffset(place.timeZone, afterMs) : std::nullopt;
  if (!offset) return std::nullopt;
  // The place's own date now; yesterday's Isha may still lie ahead just after midnight UTC.
  const std::int64_t today = floorDiv(afterMs + *offset * kMinuteMs, kDayMs);
  for (std::int64_t day = today - 1; day <= today + 2; ++day) {
    const PrayerDay times = prayerTimes(civilFromDayNumber(day), place.latitude, place.longitude);
    for (const auto& p : kFive) {
      const std::int64_t at = times.at[static_cast<int>(p.prayer)];
      if (at != 0 && at > afterMs) return PrayerCall{at, p.name};
    }
  }
  return std::nullopt;
}

std::string prayerCallSetReply(const std::string& place) {
  return "تمام يا دابيل، هنبهك عند كل صلاة في " + place + ".";
}

std::string prayerCallDueSentence(const std::string& prayer) {
  return "يا دابيل، أذان " + prayer + ".";
}

std::string prayerCallListed(const std::string& place) { return "تنبيه الصلاة في " + place; }

}  // namespace yaro
