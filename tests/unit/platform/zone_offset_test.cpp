// Zone offsets by the system's zone rules (the tz database on posix, the registry's zones on
// Windows): summer time on both sides of the equator, the years past a file's last listed
// change, and names that must never reach the file system.
#include "platform/zone_offset.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/test_env.h"

namespace yaro::platform {
namespace {

constexpr std::int64_t kHourMs = std::int64_t{3600} * 1000;

TEST(ZoneOffset, KnownOffsetsThroughTheYear) {
  const struct {
    const char* zone;
    std::int64_t at;  // epoch ms
    int minutes;
  } cases[] = {
      {"Africa/Cairo", 1797508800000, 120},  // 2026-12-17: winter
#ifndef _WIN32
      // 2026-07-01: summer time. Wine 8's zone registry predates Egypt's return to summer time
      // in 2023 and keeps +2; Windows itself has the rule.
      {"Africa/Cairo", 1782907200000, 180},
#endif
      {"Asia/Riyadh", 1782907200000, 180},
      {"Asia/Kolkata", 1797508800000, 330},
      {"Europe/London", 1797508800000, 0},
      {"Europe/London", 1782907200000, 60},
      {"America/New_York", 1797508800000, -300},
      {"America/New_York", 1782907200000, -240},
      {"Australia/Sydney", 1797508800000, 660},  // southern summer
      {"Australia/Sydney", 1782907200000, 600},
      // London's change on 2027-03-28 at 01:00 UTC, a second either side.
      {"Europe/London", 1806195600000 - 1000, 0},
      {"Europe/London", 1806195600000, 60},
  };
  for (const auto& c : cases) {
    const auto got = zoneOffsetMinutes(c.zone, c.at);
    ASSERT_TRUE(got) << c.zone;
    EXPECT_EQ(*got, c.minutes) << c.zone << " at " << c.at;
  }
}

TEST(ZoneOffset, NamesOutsideTheDatabaseAreRefused) {
  for (const char* name :
       {"", "/etc/passwd", "../../etc/passwd", "Africa/../../../etc/passwd", "Africa//Cairo",
        "Africa/Cairo/", "Mars/Olympus_Mons", "auto", "Africa/Cairo\n", "Africa/Ca iro"})
    EXPECT_FALSE(zoneOffsetMinutes(name, 1797508800000)) << name;
  EXPECT_FALSE(isZoneName("a/../b"));
  EXPECT_TRUE(isZoneName("America/Argentina/Buenos_Aires"));
  EXPECT_TRUE(isZoneName("Etc/GMT+3"));
}

#ifndef _WIN32
// The C library reads the same files its own way: every six hours of 2026-2045 (past the
// last change most files list, where the POSIX rule in their footer takes over), both agree.
TEST(ZoneOffset, AgreesWithTheCLibraryForTwentyYears) {
  for (const char* zone :
       {"Africa/Cairo", "Europe/London", "America/New_York", "Australia/Sydney", "Asia/Tehran",
        "America/Santiago", "Africa/Casablanca", "Asia/Riyadh", "Pacific/Chatham"}) {
    SCOPED_TRACE(zone);
    ScopedEnv tz("TZ", std::string(":") + zone);
    tzset();
    int misses = 0;
    for (std::int64_t ms = 1767225600000; ms < 2398377600000 && misses < 5; ms += 6 * kHourMs) {
      const std::time_t secs = static_cast<std::time_t>(ms / 1000);
      std::tm local{};
      localtime_r(&secs, &local);
      const auto got = zoneOffsetMinutes(zone, ms);
      ASSERT_TRUE(got);
      if (static_cast<long>(*got) * 60 != local.tm_gmtoff) {
        ++misses;
        ADD_FAILURE() << "at " << ms << ": " << *got << " min, C library " << local.tm_gmtoff / 60;
      }
    }
  }
  tzset();
}
#endif

}  // namespace
}  // namespace yaro::platform
