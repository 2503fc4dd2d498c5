#pragma once
// A time zone's offset from UTC at an instant, by the system's own zone rules: the tz
// database under /usr/share/zoneinfo on posix, the registry's zones on Windows.
#include <cstdint>
#include <optional>
#include <string>

namespace yaro::platform {

// Minutes east of UTC in zone `zone` (an IANA name such as "Asia/Riyadh") at `epochMs`;
// nothing when the name is malformed or the system does not know the zone.
std::optional<int> zoneOffsetMinutes(const std::string& zone, std::int64_t epochMs);

// True for a name made only of letters, digits, '_', '+', '-' and single '/' between parts
// (no "..", no leading '/'): the only names looked up.
bool isZoneName(const std::string& zone);

}  // namespace yaro::platform
