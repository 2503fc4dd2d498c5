#include "core/prayer_times.h"

#include <cmath>
#include <optional>

namespace yaro {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFajrAngle = 19.5;
constexpr double kIshaAngle = 17.5;
constexpr double kHorizon = 0.833;  // refraction and the sun's radius
constexpr double kDhuhrMarginHours = 1.0 / 60;
constexpr std::int64_t kHourMs = std::int64_t{3600} * 1000;
constexpr std::int64_t kDayMs = 24 * kHourMs;

double rad(double d) { return d * kPi / 180; }
double deg(double r) { return r * 180 / kPi; }
double wrap(double x, double range) {
  x = std::fmod(x, range);
  return x < 0 ? x + range : x;
}

struct Sun {
  double declination;  // degrees
  double equation;     // equation of time, hours
};

// The sun's apparent place at a Julian day (Meeus, Astronomical Algorithms, ch. 25: good to
// about a hundredth of a degree). Near the days when the sun only just reaches the twilight
// angles, Fajr and Isha swing by minutes for small errors here, so the low-precision
// almanac formula is not enough.
Sun sunAt(double jd) {
  const double t = (jd - 2451545.0) / 36525;
  const double l0 = wrap(280.46646 + 36000.76983 * t + 0.0003032 * t * t, 360);
  const double m = rad(wrap(357.52911 + 35999.05029 * t - 0.0001537 * t * t, 360));
  const double c = (1.914602 - 0.004817 * t - 0.000014 * t * t) * std::sin(m) +
                   (0.019993 - 0.000101 * t) * std::sin(2 * m) + 0.000289 * std::sin(3 * m);
  const double omega = rad(125.04 - 1934.136 * t);
  const double lambda = rad(l0 + c - 0.00569 - 0.00478 * std::sin(omega));
  const double e0 = 23.439291 - 0.013004167 * t - 1.639e-7 * t * t + 5.036e-7 * t * t * t;
  const double e = rad(e0 + 0.00256 * std::cos(omega));
  const double ra = wrap(deg(std::atan2(std::cos(e) * std::sin(lambda), std::cos(lambda))), 360);
  double eq = l0 - 0.0057183 - ra;
  eq -= 360 * std::round(eq / 360);
  return Sun{deg(std::asin(std::sin(e) * std::sin(lambda))), eq / 15};
}

struct Day {
  double jd0;  // Julian day at 0h UTC of the date
  double latitude;
  double longitude;

  double noonUt(double hoursUt) const {
    return 12 - longitude / 15 - sunAt(jd0 + hoursUt / 24).equation;
  }
  // The UTC hour when the sun is at `altitude` degrees, before noon or after; nothing when it
  // never gets there that day. Three rounds put the sun's place at the event itself.
  std::optional<double> atAltitude(double altitude, bool morning) const {
    double t = morning ? 6 - longitude / 15 : 18 - longitude / 15;
    for (int round = 0; round < 3; ++round) {
      const Sun s = sunAt(jd0 + t / 24);
      const double cosH =
          (std::sin(rad(altitude)) - std::sin(rad(latitude)) * std::sin(rad(s.declination))) /
          (std::cos(rad(latitude)) * std::cos(rad(s.declination)));
      if (cosH < -1 || cosH > 1) return std::nullopt;
      const double h = deg(std::acos(cosH)) / 15;
      const double noon = 12 - longitude / 15 - s.equation;
      t = morning ? noon - h : noon + h;
    }
    return t;
  }
  // Asr: a shadow as long as its object plus the noon shadow (the sun's height at noon).
  std::optional<double> asr() const {
    const double noonDeclination = sunAt(jd0 + noonUt(12 - longitude / 15) / 24).declination;
    const double altitude =
        deg(std::atan(1 / (1 + std::tan(rad(std::fabs(latitude - noonDeclination))))));
    return atAltitude(altitude, false);
  }
};

std::int64_t roundedMinute(std::int64_t ms) {
  constexpr std::int64_t kMinute = std::int64_t{60} * 1000;
  return (ms + kMinute / 2) / kMinute * kMinute;
}

}  // namespace

PrayerDay prayerTimes(const CivilDate& date, double latitude, double longitude) {
  const std::int64_t dayNumber = civilDayNumber(date);
  // Each event is sought near its own hour of the place's solar day (t below may fall before
  // 0h UTC or past 24h), so the times belong to the place's own date in any zone.
  const Day day{2440587.5 + static_cast<double>(dayNumber), latitude, longitude};
  const Day next{day.jd0 + 1, latitude, longitude};

  // Hours are counted from 0h UTC of the date; an event in another UTC day simply falls
  // outside 0..24.
  const auto sunrise = day.atAltitude(-kHorizon, true);
  const auto sunset = day.atAltitude(-kHorizon, false);
  const auto tomorrowSunrise = next.atAltitude(-kHorizon, true);
  PrayerDay out;
  if (!sunrise || !sunset || !tomorrowSunrise) return out;
  // Dhuhr a minute after the sun crosses the meridian, as the published tables keep it.
  const double dhuhr = day.noonUt(12 - longitude / 15) + kDhuhrMarginHours;
  const auto asr = day.asr();
  if (!asr) return out;
  // The night, sunset to the next sunrise; Fajr no earlier than its middle, Isha no later.
  const double night = *tomorrowSunrise + 24 - *sunset;
  double fajr = *sunrise - night / 2;
  double isha = *sunset + night / 2;
  if (const auto f = day.atAltitude(-kFajrAngle, true); f && *f > fajr)
    fajr = *f;
  else
    out.fajrApproximate = true;
  if (const auto i = day.atAltitude(-kIshaAngle, false); i && *i < isha)
    isha = *i;
  else
    out.ishaApproximate = true;

  const double hours[kPrayerSlots] = {fajr, *sunrise, dhuhr, *asr, *sunset, isha};
  const std::int64_t utcMidnight = dayNumber * kDayMs;
  for (int i = 0; i < kPrayerSlots; ++i)
    out.at[static_cast<std::size_t>(i)] =
        roundedMinute(utcMidnight + static_cast<std::int64_t>(std::llround(hours[i] * kHourMs)));
  return out;
}

}  // namespace yaro
