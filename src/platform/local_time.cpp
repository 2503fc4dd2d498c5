#include "platform/local_time.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace yaro {

#ifdef _WIN32

// The C runtime would parse a TZ variable itself (a Unix-style "Africa/Cairo" is not a form it
// knows, so it silently falls back to UTC); Windows programs follow the system's own zone.
std::tm localTimeNow() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  std::tm tm{};
  tm.tm_year = st.wYear - 1900;
  tm.tm_mon = st.wMonth - 1;
  tm.tm_mday = st.wDay;
  tm.tm_wday = st.wDayOfWeek;
  tm.tm_hour = st.wHour;
  tm.tm_min = st.wMinute;
  tm.tm_sec = st.wSecond;
  static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int y = st.wYear;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  tm.tm_yday = kDaysBefore[tm.tm_mon] + tm.tm_mday - 1 + (leap && tm.tm_mon > 1 ? 1 : 0);
  tm.tm_isdst = -1;
  return tm;
}

#else

std::tm localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

#endif

}  // namespace yaro
