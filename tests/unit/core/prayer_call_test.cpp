// The next prayer the call to prayer rings at: the five in order (not sunrise), across
// midnight into tomorrow's Fajr, and nothing for a zone that is not known.
#include "core/prayer_call.h"

#include <gtest/gtest.h>

#include "core/hijri.h"
#include "core/prayer_times.h"

namespace yaro {
namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kDayMs = kMinuteMs * 24 * 60;

const Place kAlexandria{"إسكندرية", 31.2001, 29.9187, "Africa/Cairo"};

std::optional<int> cairoWinter(const std::string& zone, std::int64_t) {
  if (zone != "Africa/Cairo") return std::nullopt;
  return 120;
}

TEST(NextPrayerCall, TheFivePrayersInOrderThenTomorrowsFajr) {
  // 17 December 2026 in Alexandria (UTC+2 in winter).
  const std::int64_t day = 20'804;  // days since 1970-01-01
  const PrayerDay today =
      prayerTimes(civilFromDayNumber(day), kAlexandria.latitude, kAlexandria.longitude);
  const PrayerDay tomorrow =
      prayerTimes(civilFromDayNumber(day + 1), kAlexandria.latitude, kAlexandria.longitude);
  const auto at = [&](const PrayerDay& d, Prayer p) { return d.at[static_cast<int>(p)]; };
  struct Case {
    std::int64_t after;
    std::int64_t want;
    const char* prayer;
  };
  const Case cases[] = {
      {day * kDayMs - kMinuteMs * 2 * 60 + kMinuteMs, at(today, Prayer::fajr), "الفجر"},
      {at(today, Prayer::fajr), at(today, Prayer::dhuhr), "الضهر"},  // sunrise is no call
      {at(today, Prayer::dhuhr) - 1, at(today, Prayer::dhuhr), "الضهر"},
      {at(today, Prayer::dhuhr), at(today, Prayer::asr), "العصر"},
      {at(today, Prayer::asr), at(today, Prayer::maghrib), "المغرب"},
      {at(today, Prayer::maghrib), at(today, Prayer::isha), "العشا"},
      {at(today, Prayer::isha), at(tomorrow, Prayer::fajr), "الفجر"},
  };
  for (const auto& c : cases) {
    const auto call = nextPrayerCall(kAlexandria, c.after, cairoWinter);
    ASSERT_TRUE(call) << c.prayer;
    EXPECT_EQ(call->atMs, c.want) << c.prayer;
    EXPECT_EQ(call->prayer, c.prayer);
  }
  Place nowhere = kAlexandria;
  nowhere.timeZone = "Nowhere/Unknown";
  EXPECT_FALSE(nextPrayerCall(nowhere, day * kDayMs, cairoWinter));
}

TEST(PrayerCallSentences, AsSaid) {
  EXPECT_EQ(prayerCallSetReply("إسكندرية"), "تمام يا دابيل، هنبهك عند كل صلاة في إسكندرية.");
  EXPECT_EQ(prayerCallDueSentence("العصر"), "يا دابيل، أذان العصر.");
  EXPECT_EQ(prayerCallListed("إسكندرية"), "تنبيه الصلاة في إسكندرية");
}

}  // namespace
}  // namespace yaro
