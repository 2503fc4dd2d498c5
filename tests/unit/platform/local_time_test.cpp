// Local clock readings to wall-clock instants and back, in the zone the system uses (on
// Windows, wine's own zone; on posix, TZ).
#include "platform/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "support/test_env.h"

namespace yaro {
namespace {

std::tm local(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  t.tm_isdst = -1;
  return t;
}

TEST(LocalTime, ReadingsAndInstantsRoundTripAndStepWithTheClock) {
  // Midday instants: no zone moves its clocks then.
  const std::int64_t instants[] = {1'768'478'096'000, 1'782'907'200'000, 1'798'200'045'000,
                                   1'830'340'800'000};
  for (const auto ms : instants) {
    SCOPED_TRACE(ms);
    const std::tm t = localTimeAt(ms + 999);  // milliseconds are dropped
    const auto back = localToEpochMs(t);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, ms);
    // One local hour later is one hour later on the wall clock, the day rolling over.
    std::tm later = t;
    later.tm_hour += 1;
    const auto next = localToEpochMs(later);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, ms + 3'600'000);
  }
  // Day 32 of a month is the first of the next one.
  const auto rolled = localToEpochMs(local(2026, 12, 32, 12, 0, 0));
  const auto newYear = localToEpochMs(local(2027, 1, 1, 12, 0, 0));
  ASSERT_TRUE(rolled && newYear);
  EXPECT_EQ(*rolled, *newYear);
  const std::tm back = localTimeAt(*newYear);
  EXPECT_EQ(back.tm_year, 127);
  EXPECT_EQ(back.tm_mon, 0);
  EXPECT_EQ(back.tm_mday, 1);
  EXPECT_EQ(back.tm_hour, 12);
  EXPECT_EQ(back.tm_wday, 5);  // a Friday
}

TEST(LocalTime, TheWallClockIsNow) {
  // std::time may read a coarser clock that lags the precise one by a tick, so the precise
  // reading can already be in the next second: a second of slack each way.
  const std::time_t before = std::time(nullptr);
  const std::int64_t ms = wallClockMs();
  const std::time_t after = std::time(nullptr);
  EXPECT_GE(ms / 1000, before - 1);
  EXPECT_LE(ms / 1000, after + 1);
}

#ifndef _WIN32
// The zone is TZ's; daylight saving follows the date asked for, not today's.
TEST(LocalTime, FollowsTheZonesDaylightSavingRules) {
  struct Case {
    const char* zone;
    std::tm at;
    std::int64_t utcMs;
  };
  const Case cases[] = {
      // Cairo: +2 in winter, +3 in summer.
      {"Africa/Cairo", local(2026, 12, 17, 10, 0, 0), 1'797'494'400'000},
      {"Africa/Cairo", local(2026, 7, 1, 10, 0, 0), 1'782'889'200'000},
      {"UTC", local(2026, 7, 1, 10, 0, 0), 1'782'900'000'000},
      // Berlin skips 02:00-03:00 on 2026-03-29: 02:30 lands at 03:30 summer time.
      {"Europe/Berlin", local(2026, 3, 29, 2, 30, 0), 1'774'747'800'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    ScopedEnv tz("TZ", c.zone);
    tzset();
    const auto ms = localToEpochMs(c.at);
    ASSERT_TRUE(ms);
    EXPECT_EQ(*ms, c.utcMs);
  }
  tzset();
}
#endif

}  // namespace
}  // namespace yaro
