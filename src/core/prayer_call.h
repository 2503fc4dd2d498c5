#pragma once
// The call to prayer, opt-in: kept with the reminders as one item that rings at each of the five
// prayers of the home place. Here: the next prayer after a moment, and the sentences.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/places.h"

namespace yaro {

struct PrayerCall {
  std::int64_t atMs = 0;
  std::string prayer;  // «الفجر», «الضهر», «العصر», «المغرب», «العشا»
};

// Minutes east of UTC in a zone at an instant; nothing for a zone the system does not know.
using ZoneOffsetFn = std::function<std::optional<int>(const std::string& zone, std::int64_t ms)>;

// The first of the five prayers at `place` strictly after `afterMs`; nothing when the zone is
// not known or the sun neither rises nor sets there for days.
std::optional<PrayerCall> nextPrayerCall(const Place& place, std::int64_t afterMs,
                                         const ZoneOffsetFn& zoneOffset);

// "تمام يا دابيل، هنبهك عند كل صلاة في إسكندرية."
std::string prayerCallSetReply(const std::string& place);
// "يا دابيل، أذان العصر."
std::string prayerCallDueSentence(const std::string& prayer);
// "تنبيه الصلاة في إسكندرية" (an item of the list).
std::string prayerCallListed(const std::string& place);

inline constexpr const char* kPrayerCallStopped = "تمام، لغيت تنبيه الصلاة.";
inline constexpr const char* kPrayerCallNone = "تنبيه الصلاة مش شغال أصلاً يا دابيل.";
inline constexpr const char* kPrayerCallNoTimes = "معرفتش أحسب مواعيد الصلاة في مكانك يا دابيل.";

}  // namespace yaro
