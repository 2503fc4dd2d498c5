#pragma once
// Places outside the built-in table, through Open-Meteo's geocoding service.
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "core/places.h"
#include "services/http_fetch.h"

namespace yaro {

// GET {host}/v1/search?name={name}&count=1&language=ar&format=json
std::string geocodingUrl(const std::string& geocodingHost, const std::string& name);

// The first result: its name (`said` when it has none; cut to PlaceWeather::kMaxPlaceName
// characters, since it is spoken), coordinates and time zone ("auto", which the forecast service
// resolves from the coordinates, when it has none or one that is not a zone name). A reply with no
// "results" member, or an empty list, is a place not found. Fails on a body that is not a JSON
// object, an "error" member that is true, or a first result without both coordinates.
Result<std::optional<Place>> decodeGeocoding(std::string_view body, const std::string& said);

// One look-up; fails also on the client's error or a status outside 2xx.
Result<std::optional<Place>> geocode(const HttpFetch& fetch, const std::string& geocodingHost,
                                     const std::string& name);

}  // namespace yaro
