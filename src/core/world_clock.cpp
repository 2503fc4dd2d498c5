#include "core/world_clock.h"

#include "core/lexicon.h"
#include "core/normalize.h"
#include "core/phrases.h"
#include "core/prayer_reply.h"
#include "core/prayer_words.h"
#include "core/reminder_words.h"

namespace yaro {

const PhraseList& kLiveIn = lexicon::list("live-in");

namespace {

// The time rule's words and a few more that only the time abroad needs.
const PhraseList& timeAsked() {
  static const PhraseList words = [] {
    PhraseList w = phrases::kTime;
    const PhraseList& extra = lexicon::list("time-abroad-extra");
    w.insert(w.end(), extra.begin(), extra.end());
    return w;
  }();
  return words;
}
constexpr std::int64_t kMinuteMs = std::int64_t{60} * 1000;
constexpr std::int64_t kDayMs = kMinuteMs * 24 * 60;

ClockReading clockOf(std::int64_t ms, int offsetMinutes) {
  std::int64_t local = ms + offsetMinutes * kMinuteMs;
  local = (local % kDayMs + kDayMs) % kDayMs;
  return ClockReading{static_cast<int>(local / (60 * kMinuteMs)),
                      static_cast<int>(local / kMinuteMs % 60)};
}

}  // namespace

std::optional<WeatherAsk> readTimeAbroad(std::string_view said, std::string_view normalized) {
  if (!hasAny(normalized, timeAsked())) return std::nullopt;
  WeatherAsk asked = readWeatherAsk(said, timeAsked());
  if (asked.place.empty()) return std::nullopt;
  return asked;
}

std::string timeAbroadReply(const CascadePorts& ports, const WeatherAsk& asked) {
  const auto found = ports.places.findPlace(asked);
  if (!found.ok()) return kSayPlaceLookupFailed;
  if (!found.value()) return phrases::unknownPlace(asked.placeSaid);
  const Place& there = *found.value();
  const std::int64_t now = ports.clock.nowMs();
  const auto theirs = ports.clock.zoneOffset(there.timeZone, now);
  const auto ours = ports.clock.zoneOffset(ports.places.homePlace().timeZone, now);
  if (!theirs || !ours) return kSayZoneUnknown;
  std::string s = "الساعة دلوقتي في " + there.name + " " + clockWithPart(clockOf(now, *theirs));
  const int ahead = *theirs - *ours;
  if (ahead == 0) return s + "، زي عندنا بالظبط.";
  const std::string gap =
      durationWords(static_cast<std::int64_t>(ahead < 0 ? -ahead : ahead) * kMinuteMs);
  return s + (ahead > 0 ? "، يعني قبلنا ب" : "، يعني ورانا ب") + gap + ".";
}

std::optional<std::string> homePlaceReply(const CascadePorts& ports, std::string_view said) {
  // The place follows the «في» after the verb.
  const WeatherAsk asked = readWeatherAsk(said, lexicon::list("live-verb"));
  if (asked.place.empty()) return std::nullopt;
  const auto found = ports.places.findPlace(asked);
  if (!found.ok()) return std::string(kSayPlaceLookupFailed);
  if (!found.value()) return phrases::unknownPlace(asked.placeSaid);
  if (!ports.places.setHomePlace(*found.value()).ok()) return std::string(kSayHomeNotKept);
  return "تمام، هعتبر إنك في " + found.value()->name + ".";
}

}  // namespace yaro
