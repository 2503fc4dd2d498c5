#include "core/prayer_reply.h"

#include "core/phrases.h"
#include "core/reminder_calendar.h"
#include "core/reminder_words.h"

namespace yaro {
namespace {

constexpr std::int64_t kMinuteMs = std::int64_t{60} * 1000;
constexpr std::int64_t kDayMs = kMinuteMs * 24 * 60;
constexpr std::int64_t kImsakMs = 10 * kMinuteMs;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return (a >= 0 ? a : a - b + 1) / b; }

struct Located {
  Place place;
  bool named = false;
};

// The time of a slot on a computed day (imsak is Fajr less 10 minutes; iftar is Maghrib).
std::int64_t slotAt(const PrayerDay& day, PrayerSlot slot) {
  switch (slot) {
    case PrayerSlot::fajr:
      return day.at[static_cast<int>(Prayer::fajr)];
    case PrayerSlot::imsak:
      return day.at[static_cast<int>(Prayer::fajr)] - kImsakMs;
    case PrayerSlot::dhuhr:
      return day.at[static_cast<int>(Prayer::dhuhr)];
    case PrayerSlot::asr:
      return day.at[static_cast<int>(Prayer::asr)];
    case PrayerSlot::maghrib:
    case PrayerSlot::iftar:
      return day.at[static_cast<int>(Prayer::maghrib)];
    case PrayerSlot::isha:
      return day.at[static_cast<int>(Prayer::isha)];
  }
  return 0;
}

bool approximateSlot(const PrayerDay& day, PrayerSlot slot) {
  if (slot == PrayerSlot::isha) return day.ishaApproximate;
  return day.fajrApproximate && (slot == PrayerSlot::fajr || slot == PrayerSlot::imsak);
}

// The time left, rounded up to the minute.
std::string leftWords(std::int64_t ms) {
  return durationWords((ms + kMinuteMs - 1) / kMinuteMs * kMinuteMs);
}

}  // namespace

std::string prayerReply(const CascadePorts& ports, const PrayerAsk& ask) {
  Located where{ports.places.homePlace(), false};
  if (!ask.place.place.empty()) {
    const auto found = ports.places.findPlace(ask.place);
    if (!found.ok()) return kSayPlaceLookupFailed;
    if (!found.value()) return phrases::unknownPlace(ask.place.placeSaid);
    where = Located{*found.value(), true};
  }
  const Place& place = where.place;
  const std::int64_t now = ports.clock.nowMs();
  const auto offsetAt = [&](std::int64_t ms) { return ports.clock.zoneOffset(place.timeZone, ms); };
  const auto offsetNow = offsetAt(now);
  if (!offsetNow) return kSayPrayerNoZone;
  const auto clockAt = [&](std::int64_t ms) {
    const std::int64_t local = ms + offsetAt(ms).value_or(*offsetNow) * kMinuteMs;
    const std::int64_t inDay = local - floorDiv(local, kDayMs) * kDayMs;
    return ClockReading{static_cast<int>(inDay / (60 * kMinuteMs)),
                        static_cast<int>(inDay / kMinuteMs % 60)};
  };
  const std::int64_t today = floorDiv(now + *offsetNow * kMinuteMs, kDayMs);
  PrayerAsk asked = ask;
  if (asked.weekdayNamed) asked.daysAhead = (asked.weekday - weekdayOf(today) + 7) % 7;
  const auto dayOf = [&](std::int64_t n) {
    return prayerTimes(civilFromDayNumber(n), place.latitude, place.longitude);
  };
  const PrayerDay day = dayOf(today + asked.daysAhead);
  if (day.at[0] == 0) return kSayPrayerNoSun;
  const std::string in = where.named ? " في " + place.name : "";
  const std::string dayWords = prayerDayWords(asked);

  switch (ask.question) {
    case PrayerQuestion::one:
      return std::string(prayerSlotName(ask.slot)) + " " + dayWords + in + " الساعة " +
             clockWithPart(clockAt(slotAt(day, ask.slot))) +
             (approximateSlot(day, ask.slot) ? " تقريباً" : "") + ".";
    case PrayerQuestion::all: {
      std::string s = "مواعيد الصلاة " + dayWords + " في " + place.name + ":";
      const PrayerSlot five[] = {PrayerSlot::fajr, PrayerSlot::dhuhr, PrayerSlot::asr,
                                 PrayerSlot::maghrib, PrayerSlot::isha};
      for (const PrayerSlot slot : five) {
        s += (slot == PrayerSlot::fajr ? " " : "، ") + std::string(prayerSlotName(slot)) + " " +
             clockShort(clockAt(slotAt(day, slot)));
        if (approximateSlot(day, slot)) s += " تقريباً";
      }
      return s + ".";
    }
    case PrayerQuestion::next:
    case PrayerQuestion::countdown: {
      // Today's next one, else tomorrow's.
      const PrayerDay todays = dayOf(today);
      const PrayerDay tomorrows = dayOf(today + 1);
      const PrayerSlot five[] = {PrayerSlot::fajr, PrayerSlot::dhuhr, PrayerSlot::asr,
                                 PrayerSlot::maghrib, PrayerSlot::isha};
      PrayerSlot slot = ask.slot;
      std::int64_t at = 0;
      if (ask.question == PrayerQuestion::next) {
        slot = PrayerSlot::fajr;
        at = slotAt(tomorrows, PrayerSlot::fajr);
        for (const PrayerSlot s : five)
          if (slotAt(todays, s) > now) {
            slot = s, at = slotAt(todays, s);
            break;
          }
        return std::string("الصلاة الجاية ") + prayerSlotName(slot) + " الساعة " +
               clockPlain(clockAt(at)) + "، فاضل " + leftWords(at - now) + ".";
      }
      at = slotAt(todays, slot);
      if (at <= now) at = slotAt(tomorrows, slot);
      return std::string("فاضل على ") + prayerSlotName(slot) + " " + leftWords(at - now) + ".";
    }
  }
  return kSayPrayerNoZone;
}

PrayerClock prayerClockTime(const CascadePorts& ports, PrayerSlot slot,
                            std::optional<int> daysAhead, const LocalDateTime& nowLocal) {
  const Place place = ports.places.homePlace();
  const std::int64_t now = ports.clock.nowMs();
  const auto offset = ports.clock.zoneOffset(place.timeZone, now);
  if (!offset) return {std::nullopt, kSayPrayerNoZone};
  const std::int64_t today = floorDiv(now + *offset * kMinuteMs, kDayMs);
  const auto dayOf = [&](std::int64_t n) {
    return prayerTimes(civilFromDayNumber(n), place.latitude, place.longitude);
  };
  const bool next = !daysAhead || *daysAhead <= 0;
  PrayerDay day = dayOf(today + (next ? 0 : *daysAhead));
  if (next && day.at[0] != 0 && slotAt(day, slot) <= now) day = dayOf(today + 1);
  if (day.at[0] == 0) return {std::nullopt, kSayPrayerNoSun};
  // On the computer's clock: the prayer's minute moved by the clock's offset from UTC now, in
  // whole minutes (the clock may not show the seconds).
  const std::int64_t clockOffset =
      floorDiv(clockSeconds(nowLocal) * 1000 - now + kMinuteMs / 2, kMinuteMs) * kMinuteMs;
  const std::int64_t local = (slotAt(day, slot) + clockOffset) / 1000;
  const std::int64_t days = floorDiv(local, kDayMs / 1000);
  const std::int64_t inDay = local - days * (kDayMs / 1000);
  const CivilDate date = civilFromDayNumber(days);
  LocalDateTime at;
  at.year = date.year, at.month = date.month, at.day = date.day;
  at.hour = static_cast<int>(inDay / 3600), at.minute = static_cast<int>(inDay / 60 % 60);
  return {at, nullptr};
}

}  // namespace yaro
