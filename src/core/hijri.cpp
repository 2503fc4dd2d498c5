#include "core/hijri.h"

#include <array>
#include <cstddef>

namespace yaro {
namespace {

// Bit m (0 = Muharram) set: that month has 30 days, else 29. One row per year from 1400 AH,
// as the Umm al-Qura calendar of Saudi Arabia fixes them (read from ICU's
// "islamic-umalqura" calendar; the test compares every day of 2000-2076 with it).
constexpr std::array<std::uint16_t, kLastHijriYear - kFirstHijriYear + 1> kMonthLengths = {
    0xaa5, 0xa4b, 0x497, 0x937, 0x2b6, 0x975, 0xd69, 0xd52, 0xc95, 0x92b, 0x25b, 0x4db, 0x9d5,
    0x5d2, 0xda5, 0xd4a, 0xa95, 0x54d, 0xaad, 0x3aa, 0xbd2, 0xbc4, 0xb89, 0xa95, 0x52d, 0x5ad,
    0xb6a, 0x6d4, 0xdc9, 0xd92, 0xaa6, 0x956, 0x2ae, 0x56d, 0x36a, 0xb55, 0xaaa, 0x94d, 0x49d,
    0x95d, 0x2ba, 0x5b5, 0x5aa, 0xd55, 0xa9a, 0x92e, 0x26e, 0x55d, 0xada, 0x6d4, 0x6a5, 0xb27,
    0xa4d, 0x4ad, 0x56d, 0xb5a, 0x754, 0xf49, 0xe92, 0xd26, 0xa56, 0x356, 0x6b5, 0xbaa, 0xb92,
    0xb25, 0x68b, 0xa9b, 0x55a, 0xada, 0x5b4, 0xda9, 0xb52, 0xa9a, 0x536, 0x276, 0x575, 0xaf2,
    0x6d4, 0x6a9, 0x555, 0x2ad, 0x4bd, 0x9ba, 0x574, 0xb69, 0xb52, 0xa95, 0x52d, 0xa5d, 0x4da,
    0xad9, 0x6b2, 0xe95, 0xe2a, 0xc96, 0x92e, 0xaad, 0x56a, 0xd65, 0xd4a,
};

// 1 Muharram 1400 was 21 November 1979.
constexpr std::int64_t kFirstDay = 3611;  // days since 1970-01-01

int monthLength(int yearIndex, int month) {
  return (kMonthLengths[static_cast<std::size_t>(yearIndex)] >> (month - 1) & 1) ? 30 : 29;
}

int yearLength(int yearIndex) {
  int n = 0;
  for (int m = 1; m <= 12; ++m) n += monthLength(yearIndex, m);
  return n;
}

constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return (a >= 0 ? a : a - b + 1) / b;
}

}  // namespace

// Days from civil after H. Hinnant's algorithm (eras of 400 years).
std::int64_t civilDayNumber(const CivilDate& d) {
  const std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const std::int64_t era = floorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (d.month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate civilFromDayNumber(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return CivilDate{static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

int weekdayOf(std::int64_t dayNumber) {
  return static_cast<int>(((dayNumber + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

std::optional<HijriDate> hijriFromCivil(const CivilDate& d) {
  std::int64_t left = civilDayNumber(d) - kFirstDay;
  if (left < 0) return std::nullopt;
  for (int yi = 0; yi < static_cast<int>(kMonthLengths.size()); ++yi) {
    const int len = yearLength(yi);
    if (left >= len) {
      left -= len;
      continue;
    }
    for (int m = 1; m <= 12; ++m) {
      const int ml = monthLength(yi, m);
      if (left < ml) return HijriDate{kFirstHijriYear + yi, m, static_cast<int>(left) + 1};
      left -= ml;
    }
  }
  return std::nullopt;
}

std::optional<std::int64_t> dayNumberOfHijri(const HijriDate& h) {
  if (h.year < kFirstHijriYear || h.year > kLastHijriYear || h.month < 1 || h.month > 12 ||
      h.day < 1)
    return std::nullopt;
  const int yi = h.year - kFirstHijriYear;
  if (h.day > monthLength(yi, h.month)) return std::nullopt;
  std::int64_t n = kFirstDay;
  for (int y = 0; y < yi; ++y) n += yearLength(y);
  for (int m = 1; m < h.month; ++m) n += monthLength(yi, m);
  return n + h.day - 1;
}

int hijriMonthLength(int year, int month) {
  if (year < kFirstHijriYear || year > kLastHijriYear || month < 1 || month > 12) return 0;
  return monthLength(year - kFirstHijriYear, month);
}

const char* hijriMonthName(int month) {
  static const char* const kNames[] = {"محرم",         "صفر",          "ربيع الأول", "ربيع الآخر",
                                       "جمادى الأولى", "جمادى الآخرة", "رجب",        "شعبان",
                                       "رمضان",        "شوال",         "ذو القعدة",  "ذو الحجة"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

}  // namespace yaro
