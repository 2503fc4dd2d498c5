#pragma once
// The Hijri date, Ramadan and the two Eids asked aloud: «النهارده كام هجري», «رمضان امتى»,
// «فاضل كام يوم على العيد». Pure: today's local date comes in.
#include <optional>
#include <string>
#include <string_view>

#include "core/reminder_types.h"

namespace yaro {

inline constexpr const char* kHijriOutOfTable = "معنديش التقويم الهجري للسنة دي يا دابيل.";

// The reply when `normalized` asks for the Hijri date, Ramadan or an Eid; nothing otherwise.
std::optional<std::string> hijriReply(std::string_view normalized, const LocalDateTime& today);

// "يوم", "يومين", "5 أيام", "63 يوم".
std::string dayCount(long long n);

}  // namespace yaro
