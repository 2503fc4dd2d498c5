#include "platform/local_time.h"

#include <chrono>

#ifdef _WIN32
#include <windows.h>
#endif

namespace yaro {

std::int64_t wallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

#ifdef _WIN32

namespace {

int dayOfYear(int year, int month0, int mday) {
  static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDaysBefore[month0] + mday - 1 + (leap && month0 > 1 ? 1 : 0);
}

// 100 ns ticks between 1601-01-01 (FILETIME) and 1970-01-01.
constexpr std::int64_t kEpochTicks = 116444736000000000LL;

std::tm fromSystemTime(const SYSTEMTIME& st) {
  std::tm tm{};
  tm.tm_year = st.wYear - 1900;
  tm.tm_mon = st.wMonth - 1;
  tm.tm_mday = st.wDay;
  tm.tm_wday = st.wDayOfWeek;
  tm.tm_hour = st.wHour;
  tm.tm_min = st.wMinute;
  tm.tm_sec = st.wSecond;
  tm.tm_yday = dayOfYear(st.wYear, tm.tm_mon, tm.tm_mday);
  tm.tm_isdst = -1;
  return tm;
}

// The system zone with the daylight rules of `year` (they change over the years); null, the
// zone's current rules, when the system has no rules by year. (The ...Ex conversions would
// take the dynamic zone directly, but wine does not implement them.)
TIME_ZONE_INFORMATION* zoneOfYear(WORD year, TIME_ZONE_INFORMATION& zone) {
  return GetTimeZoneInformationForYear(year, nullptr, &zone) ? &zone : nullptr;
}

}  // namespace

// The C runtime would parse a TZ variable itself (a Unix-style "Africa/Cairo" is not a form it
// knows, so it silently falls back to UTC); Windows programs follow the system's own zone.
std::tm localTimeNow() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  return fromSystemTime(st);
}

std::optional<std::int64_t> localToEpochMs(const std::tm& local) {
  // Normalise first (a day past the month's end, minute 60) the way mktime would.
  std::tm t = local;
  t.tm_isdst = 0;
  const std::time_t asUtc = _mkgmtime(&t);
  if (asUtc == static_cast<std::time_t>(-1)) return std::nullopt;
  SYSTEMTIME lt{};
  lt.wYear = static_cast<WORD>(t.tm_year + 1900);
  lt.wMonth = static_cast<WORD>(t.tm_mon + 1);
  lt.wDay = static_cast<WORD>(t.tm_mday);
  lt.wHour = static_cast<WORD>(t.tm_hour);
  lt.wMinute = static_cast<WORD>(t.tm_min);
  lt.wSecond = static_cast<WORD>(t.tm_sec);
  TIME_ZONE_INFORMATION zone{};
  SYSTEMTIME utc{};
  if (!TzSpecificLocalTimeToSystemTime(zoneOfYear(lt.wYear, zone), &lt, &utc)) return std::nullopt;
  FILETIME ft{};
  if (!SystemTimeToFileTime(&utc, &ft)) return std::nullopt;
  const std::int64_t ticks =
      (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return (ticks - kEpochTicks) / 10000;
}

std::tm localTimeAt(std::int64_t epochMs) {
  const std::int64_t ticks = epochMs * 10000 + kEpochTicks;
  FILETIME ft{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc{};
  SYSTEMTIME lt{};
  TIME_ZONE_INFORMATION zone{};
  if (!FileTimeToSystemTime(&ft, &utc) ||
      !SystemTimeToTzSpecificLocalTime(zoneOfYear(utc.wYear, zone), &utc, &lt))
    return std::tm{};
  lt.wMilliseconds = 0;
  return fromSystemTime(lt);
}

#else

std::tm localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

std::optional<std::int64_t> localToEpochMs(const std::tm& local) {
  std::tm t{};
  t.tm_year = local.tm_year;
  t.tm_mon = local.tm_mon;
  t.tm_mday = local.tm_mday;
  t.tm_hour = local.tm_hour;
  t.tm_min = local.tm_min;
  t.tm_sec = local.tm_sec;
  t.tm_isdst = -1;  // the zone decides whether daylight saving applies on that day
  const std::time_t at = std::mktime(&t);
  if (at == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<std::int64_t>(at) * 1000;
}

std::tm localTimeAt(std::int64_t epochMs) {
  // Floor division: a time before 1970 still truncates towards the earlier second.
  const std::time_t at =
      static_cast<std::time_t>(epochMs >= 0 ? epochMs / 1000 : -((-epochMs + 999) / 1000));
  std::tm tm{};
  localtime_r(&at, &tm);
  return tm;
}

#endif

}  // namespace yaro
