// Prayer times against the adhan package's Egyptian method (tests/reference/prayer_times.mjs,
// run by node): every built-in place and five reference latitudes, every day of a year.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/places.h"
#include "core/prayer_times.h"

namespace yaro {
namespace {

struct Spot {
  std::string name;
  double latitude;
  double longitude;
};

struct Ask {
  Spot spot;
  CivilDate date;
};

// adhan's six times for each ask, in order; fails the test when node or the package is missing.
std::vector<std::vector<std::string>> adhanTimes(const std::vector<Ask>& asks) {
  const std::string dir = YARO_REFERENCE_DIR;
  char inName[] = "/tmp/yaro-adhan-in.XXXXXX";
  const int fd = mkstemp(inName);
  EXPECT_GE(fd, 0);
  std::string outName = std::string(inName) + ".out";
  {
    std::ofstream in(inName);
    in.precision(10);
    for (const Ask& a : asks)
      in << a.spot.latitude << ' ' << a.spot.longitude << ' ' << a.date.year << ' ' << a.date.month
         << ' ' << a.date.day << '\n';
  }
  const std::string command =
      "cd '" + dir + "' && node prayer_times.mjs < '" + inName + "' > '" + outName + "'";
  const int rc = std::system(command.c_str());
  std::remove(inName);
  EXPECT_EQ(rc, 0) << "run `npm ci` in tests/reference first";
  std::vector<std::vector<std::string>> rows;
  std::ifstream out(outName);
  for (std::string line; std::getline(out, line);) {
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string w; words >> w;) row.push_back(w);
    if (!row.empty()) rows.push_back(row);
  }
  std::remove(outName.c_str());
  return rows;
}

std::vector<Ask> everyDay(const std::vector<Spot>& spots, int year) {
  std::vector<Ask> asks;
  const std::int64_t first = civilDayNumber({year, 1, 1});
  const std::int64_t last = civilDayNumber({year, 12, 31});
  for (const Spot& s : spots)
    for (std::int64_t d = first; d <= last; ++d) asks.push_back({s, civilFromDayNumber(d)});
  return asks;
}

// The sun's altitude in degrees at an instant (Meeus, ch. 12 and 25), for checking the
// reference itself.
double sunAltitude(double latitude, double longitude, std::int64_t epochMs) {
  const double kRad = 3.14159265358979323846 / 180;
  const double jd = 2440587.5 + static_cast<double>(epochMs) / 86400000.0;
  const double t = (jd - 2451545.0) / 36525;
  const double l0 = std::fmod(280.46646 + 36000.76983 * t, 360);
  const double m = std::fmod(357.52911 + 35999.05029 * t, 360) * kRad;
  const double c = (1.914602 - 0.004817 * t) * std::sin(m) + 0.019993 * std::sin(2 * m) +
                   0.000289 * std::sin(3 * m);
  const double omega = (125.04 - 1934.136 * t) * kRad;
  const double lambda = (l0 + c - 0.00569 - 0.00478 * std::sin(omega)) * kRad;
  const double e = (23.439291 - 0.013004167 * t + 0.00256 * std::cos(omega)) * kRad;
  const double dec = std::asin(std::sin(e) * std::sin(lambda));
  const double ra = std::atan2(std::cos(e) * std::sin(lambda), std::cos(lambda));
  const double gmst = std::fmod(280.46061837 + 360.98564736629 * (jd - 2451545.0), 360);
  const double h = (gmst + longitude) * kRad - ra;
  return std::asin(std::sin(latitude * kRad) * std::sin(dec) +
                   std::cos(latitude * kRad) * std::cos(dec) * std::cos(h)) /
         kRad;
}

// The first minute, scanning from `fromMs`, when the sun sinks through `altitude`.
std::int64_t scanDescent(double latitude, double longitude, std::int64_t fromMs, double altitude) {
  constexpr std::int64_t kMinute = 60000;
  double before = sunAltitude(latitude, longitude, fromMs);
  for (std::int64_t at = fromMs + kMinute; at < fromMs + std::int64_t{12} * 3600000;
       at += kMinute) {
    const double now = sunAltitude(latitude, longitude, at);
    if (before > altitude && now <= altitude) return at;
    before = now;
  }
  return 0;
}

void expectWithinAMinute(const std::vector<Ask>& asks) {
  const auto want = adhanTimes(asks);
  ASSERT_EQ(want.size(), asks.size());
  int misses = 0;
  for (std::size_t i = 0; i < asks.size() && misses < 10; ++i) {
    const Ask& a = asks[i];
    const PrayerDay got = prayerTimes(a.date, a.spot.latitude, a.spot.longitude);
    ASSERT_EQ(want[i].size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
      std::int64_t ref = std::stoll(want[i][k]);
      // Where the sun only just reaches 17.5° below the horizon its height barely changes
      // around Isha, and adhan's single correction step can land minutes off the crossing;
      // there the reference is a minute-by-minute scan of the sun's height.
      if (k == 5 && !got.ishaApproximate && std::llabs(got.at[k] - ref) > 60000)
        ref = scanDescent(a.spot.latitude, a.spot.longitude, got.at[4], -17.5);
      if (std::llabs(got.at[k] - ref) <= 60000) continue;
      ++misses;
      ADD_FAILURE() << a.spot.name << " " << a.date.year << "-" << a.date.month << "-" << a.date.day
                    << " time " << k << ": " << (got.at[k] - ref) / 1000 << " s from adhan";
    }
  }
}

TEST(PrayerReference, EveryBuiltInPlaceEveryDayOfAYear) {
  std::vector<Spot> spots;
  for (const KnownPlace& p : knownPlaces())
    spots.push_back({std::string(p.english), p.latitude, p.longitude});
  ASSERT_GE(spots.size(), 59u);
  expectWithinAMinute(everyDay(spots, 2026));
}

TEST(PrayerReference, FiveLatitudesEveryDayOfAYear) {
  const std::vector<Spot> spots = {
      {"Pontianak", -0.03, 109.33}, {"Riyadh", 24.71, 46.68}, {"Alexandria", 31.2, 29.92},
      {"Istanbul", 41.01, 28.98},   {"Berlin", 52.52, 13.40},
  };
  expectWithinAMinute(everyDay(spots, 2027));
}

TEST(PrayerReference, ShortSummerNightsAreMarkedApproximate) {
  // At 52° the sun stays above 17.5° below the horizon around midsummer.
  const PrayerDay berlinSummer = prayerTimes({2027, 6, 21}, 52.52, 13.40);
  EXPECT_TRUE(berlinSummer.fajrApproximate && berlinSummer.ishaApproximate);
  const PrayerDay berlinWinter = prayerTimes({2027, 12, 21}, 52.52, 13.40);
  EXPECT_FALSE(berlinWinter.fajrApproximate || berlinWinter.ishaApproximate);
  const PrayerDay alexandria = prayerTimes({2027, 6, 21}, 31.2, 29.92);
  EXPECT_FALSE(alexandria.fajrApproximate || alexandria.ishaApproximate);
}

}  // namespace
}  // namespace yaro
