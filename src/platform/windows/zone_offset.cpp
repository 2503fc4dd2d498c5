// Windows keeps its own zone names; the IANA names the places carry map to them through the
// table below (from the Unicode CLDR windowsZones list), and the system's rules for that zone
// (its registry entry, with each year's daylight-saving dates) give the offset.
#include "platform/zone_offset.h"

#include <windows.h>

#include <string_view>
#include <utility>

namespace yaro::platform {
namespace {

constexpr std::pair<std::string_view, const wchar_t*> kWindowsZones[] = {
    {"Africa/Cairo", L"Egypt Standard Time"},
    {"Asia/Riyadh", L"Arab Standard Time"},
    {"Asia/Kuwait", L"Arab Standard Time"},
    {"Asia/Qatar", L"Arab Standard Time"},
    {"Asia/Bahrain", L"Arab Standard Time"},
    {"Asia/Aden", L"Arab Standard Time"},
    {"Asia/Dubai", L"Arabian Standard Time"},
    {"Asia/Muscat", L"Arabian Standard Time"},
    {"Asia/Amman", L"Jordan Standard Time"},
    {"Asia/Beirut", L"Middle East Standard Time"},
    {"Asia/Damascus", L"Syria Standard Time"},
    {"Asia/Baghdad", L"Arabic Standard Time"},
    {"Asia/Jerusalem", L"Israel Standard Time"},
    {"Asia/Gaza", L"West Bank Standard Time"},
    {"Asia/Hebron", L"West Bank Standard Time"},
    {"Africa/Khartoum", L"Sudan Standard Time"},
    {"Africa/Tripoli", L"Libya Standard Time"},
    {"Africa/Tunis", L"W. Central Africa Standard Time"},
    {"Africa/Algiers", L"W. Central Africa Standard Time"},
    {"Africa/Lagos", L"W. Central Africa Standard Time"},
    {"Africa/Casablanca", L"Morocco Standard Time"},
    {"Africa/Nairobi", L"E. Africa Standard Time"},
    {"Africa/Addis_Ababa", L"E. Africa Standard Time"},
    {"Africa/Johannesburg", L"South Africa Standard Time"},
    {"Europe/London", L"GMT Standard Time"},
    {"Europe/Dublin", L"GMT Standard Time"},
    {"Europe/Lisbon", L"GMT Standard Time"},
    {"Europe/Paris", L"Romance Standard Time"},
    {"Europe/Brussels", L"Romance Standard Time"},
    {"Europe/Madrid", L"Romance Standard Time"},
    {"Europe/Berlin", L"W. Europe Standard Time"},
    {"Europe/Rome", L"W. Europe Standard Time"},
    {"Europe/Amsterdam", L"W. Europe Standard Time"},
    {"Europe/Vienna", L"W. Europe Standard Time"},
    {"Europe/Zurich", L"W. Europe Standard Time"},
    {"Europe/Stockholm", L"W. Europe Standard Time"},
    {"Europe/Athens", L"GTB Standard Time"},
    {"Europe/Bucharest", L"GTB Standard Time"},
    {"Europe/Istanbul", L"Turkey Standard Time"},
    {"Europe/Moscow", L"Russian Standard Time"},
    {"Europe/Kiev", L"FLE Standard Time"},
    {"Europe/Kyiv", L"FLE Standard Time"},
    {"Asia/Tehran", L"Iran Standard Time"},
    {"Asia/Karachi", L"Pakistan Standard Time"},
    {"Asia/Kolkata", L"India Standard Time"},
    {"Asia/Calcutta", L"India Standard Time"},
    {"Asia/Dhaka", L"Bangladesh Standard Time"},
    {"Asia/Jakarta", L"SE Asia Standard Time"},
    {"Asia/Pontianak", L"SE Asia Standard Time"},
    {"Asia/Bangkok", L"SE Asia Standard Time"},
    {"Asia/Kuala_Lumpur", L"Singapore Standard Time"},
    {"Asia/Singapore", L"Singapore Standard Time"},
    {"Asia/Shanghai", L"China Standard Time"},
    {"Asia/Hong_Kong", L"China Standard Time"},
    {"Asia/Tokyo", L"Tokyo Standard Time"},
    {"Asia/Seoul", L"Korea Standard Time"},
    {"Australia/Sydney", L"AUS Eastern Standard Time"},
    {"America/New_York", L"Eastern Standard Time"},
    {"America/Toronto", L"Eastern Standard Time"},
    {"America/Chicago", L"Central Standard Time"},
    {"America/Denver", L"Mountain Standard Time"},
    {"America/Los_Angeles", L"Pacific Standard Time"},
    {"America/Sao_Paulo", L"E. South America Standard Time"},
    {"America/Mexico_City", L"Central Standard Time (Mexico)"},
    {"UTC", L"UTC"},
    {"Etc/UTC", L"UTC"},
};

std::optional<DYNAMIC_TIME_ZONE_INFORMATION> windowsZone(const std::string& iana) {
  const wchar_t* key = nullptr;
  for (const auto& [name, windows] : kWindowsZones)
    if (name == iana) key = windows;
  if (!key) return std::nullopt;
  DYNAMIC_TIME_ZONE_INFORMATION z{};
  for (DWORD i = 0; EnumDynamicTimeZoneInformation(i, &z) == ERROR_SUCCESS; ++i)
    if (std::wstring_view(z.TimeZoneKeyName) == key) return z;
  return std::nullopt;
}

constexpr std::int64_t kEpochAsFileTime = 116444736000000000LL;  // 1970-01-01 in 100 ns

}  // namespace

std::optional<int> zoneOffsetMinutes(const std::string& zone, std::int64_t epochMs) {
  if (!isZoneName(zone)) return std::nullopt;
  auto z = windowsZone(zone);
  if (!z) return std::nullopt;
  const std::int64_t ticks = epochMs * 10000 + kEpochAsFileTime;
  FILETIME utcFile{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (!FileTimeToSystemTime(&utcFile, &utc)) return std::nullopt;
  // The zone's rules for that year (dynamic zones change from year to year), then the
  // conversion through them; the Ex form of the conversion is missing from wine.
  TIME_ZONE_INFORMATION year{};
  if (!GetTimeZoneInformationForYear(utc.wYear, &*z, &year)) return std::nullopt;
  if (!SystemTimeToTzSpecificLocalTime(&year, &utc, &local)) return std::nullopt;
  FILETIME localFile{};
  if (!SystemTimeToFileTime(&local, &localFile)) return std::nullopt;
  const std::int64_t localTicks =
      static_cast<std::int64_t>(localFile.dwHighDateTime) << 32 | localFile.dwLowDateTime;
  // Both readings are whole milliseconds; the difference is the offset.
  return static_cast<int>((localTicks - ticks) / (10000LL * 60000));
}

}  // namespace yaro::platform
