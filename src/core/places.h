#pragma once
// Places the weather rule can name without asking a geocoding service: Egypt's governorate
// capitals and best-known towns.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yaro {

inline constexpr const char* kEgyptTimeZone = "Africa/Cairo";

// A place a forecast is asked for: the name spoken back, its coordinates and time zone.
struct Place {
  std::string name;
  double latitude = 0;
  double longitude = 0;
  std::string timeZone;
};

// One row of the built-in table. Spellings are in normalised form; the English name is matched
// through normalisation as well.
struct KnownPlace {
  std::string_view name;  // as spoken back, with its hamzas and teh marbuta
  std::string_view english;
  std::vector<std::string_view> spellings;
  double latitude;
  double longitude;
};

const std::vector<KnownPlace>& knownPlaces();

// The table's place whose spelling or English name is `normalized` (a normalised place name,
// optionally led by «مدينه» or «محافظه»); nothing when the table has none.
std::optional<Place> findKnownPlace(std::string_view normalized);

// Alexandria, the place of a forecast asked for without a place.
Place homePlace();

}  // namespace yaro
