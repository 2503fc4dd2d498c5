#pragma once
// The Hijri calendar as Umm al-Qura tables it (1400-1500 AH), and the civil day numbers the
// conversions go through. Pure: the table is data compiled into the program.
#include <cstdint>
#include <optional>

namespace yaro {

struct CivilDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;
};

struct HijriDate {
  int year = 1400;
  int month = 1;  // 1 = Muharram .. 12 = Dhu al-Hijja
  int day = 1;
};

inline constexpr int kFirstHijriYear = 1400;
inline constexpr int kLastHijriYear = 1500;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t civilDayNumber(const CivilDate& d);
CivilDate civilFromDayNumber(std::int64_t days);
// 0 = Sunday.
int weekdayOf(std::int64_t dayNumber);

// The Hijri date of a civil day; nothing outside the table's years.
std::optional<HijriDate> hijriFromCivil(const CivilDate& d);
// The civil day number of a Hijri date; nothing outside the table or past the month's end.
std::optional<std::int64_t> dayNumberOfHijri(const HijriDate& h);
// 29 or 30; 0 outside the table.
int hijriMonthLength(int year, int month);

// The month's name in Arabic: «محرم» .. «ذو الحجة».
const char* hijriMonthName(int month);

}  // namespace yaro
