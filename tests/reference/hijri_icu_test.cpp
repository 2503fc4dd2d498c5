// Every day of 2000-2076 against ICU's Umm al-Qura calendar: the date, the month's length and
// the way back from the Hijri date.
#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

#include "core/hijri.h"

namespace yaro {
namespace {

constexpr double kDayMs = 86400000.0;

TEST(HijriReference, EveryDayOf2000To2076MatchesUmmAlQura) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(
      icu::TimeZone::createTimeZone("UTC"), icu::Locale("ar@calendar=islamic-umalqura"), status));
  ASSERT_TRUE(U_SUCCESS(status));
  const std::int64_t first = civilDayNumber({2000, 1, 1});
  const std::int64_t last = civilDayNumber({2076, 12, 31});
  int mismatches = 0;
  for (std::int64_t day = first; day <= last && mismatches < 5; ++day) {
    cal->setTime(static_cast<UDate>(day) * kDayMs + kDayMs / 2, status);
    const HijriDate want{cal->get(UCAL_EXTENDED_YEAR, status), cal->get(UCAL_MONTH, status) + 1,
                         cal->get(UCAL_DATE, status)};
    const int wantLength = cal->getActualMaximum(UCAL_DAY_OF_MONTH, status);
    ASSERT_TRUE(U_SUCCESS(status));
    const CivilDate civil = civilFromDayNumber(day);
    const auto got = hijriFromCivil(civil);
    ASSERT_TRUE(got) << civil.year << "-" << civil.month << "-" << civil.day;
    const bool same = got->year == want.year && got->month == want.month && got->day == want.day &&
                      hijriMonthLength(got->year, got->month) == wantLength &&
                      dayNumberOfHijri(*got) == day;
    if (!same) {
      ++mismatches;
      ADD_FAILURE() << civil.year << "-" << civil.month << "-" << civil.day << ": got " << got->year
                    << "/" << got->month << "/" << got->day << ", ICU " << want.year << "/"
                    << want.month << "/" << want.day << " (" << wantLength << " days)";
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace yaro
