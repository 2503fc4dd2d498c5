#include "services/geocoding.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "common/json_depth.h"
#include "common/url.h"
#include "common/utf8.h"
#include "services/weather.h"

namespace yaro {
namespace {

using json = nlohmann::json;

constexpr std::size_t kGeocodingBodyLimit = 1 << 20;

bool readCoordinate(const json& v, double limit, double& out) {
  if (!v.is_number()) return false;
  out = v.get<double>();
  return std::isfinite(out) && std::fabs(out) <= limit;
}

}  // namespace

std::string geocodingUrl(const std::string& geocodingHost, const std::string& name) {
  return geocodingHost + "/v1/search?name=" + escapeQueryComponent(name) +
         "&count=1&language=ar&format=json";
}

Result<std::optional<Place>> decodeGeocoding(std::string_view body, const std::string& said) {
  using Found = std::optional<Place>;
  if (!jsonDepthWithin(body)) return failure<Found>("geocoding: invalid reply");
  const json top = json::parse(utf8::sanitize(body), nullptr, false);
  if (top.is_discarded() || !top.is_object()) return failure<Found>("geocoding: invalid reply");
  if (const auto e = top.find("error"); e != top.end() && e->is_boolean() && e->get<bool>())
    return failure<Found>("geocoding: service error");
  const auto results = top.find("results");
  if (results == top.end() || results->is_null()) return success(Found{});
  if (!results->is_array()) return failure<Found>("geocoding: invalid reply");
  if (results->empty()) return success(Found{});
  const json& first = results->front();
  if (!first.is_object()) return failure<Found>("geocoding: invalid reply");
  Place p;
  if (!readCoordinate(first.value("latitude", json()), 90, p.latitude) ||
      !readCoordinate(first.value("longitude", json()), 180, p.longitude))
    return failure<Found>("geocoding: no coordinates");
  const json name = first.value("name", json());
  p.name = utf8::cut(
      name.is_string() && !name.get<std::string>().empty() ? name.get<std::string>() : said,
      PlaceWeather::kMaxPlaceName);
  const json zone = first.value("timezone", json());
  p.timeZone = zone.is_string() && isTimeZoneName(zone.get<std::string>()) ? zone.get<std::string>()
                                                                           : std::string("auto");
  return success(Found{std::move(p)});
}

Result<std::optional<Place>> geocode(const HttpFetch& fetch, const std::string& geocodingHost,
                                     const std::string& name) {
  platform::HttpRequest req;
  req.url = geocodingUrl(geocodingHost, name);
  req.maxBody = kGeocodingBodyLimit;
  YARO_TRY_ASSIGN(const platform::HttpResponse resp, fetch(req));
  if (resp.status < 200 || resp.status >= 300)
    return failure("geocoding: status " + std::to_string(resp.status));
  return decodeGeocoding(resp.body, name);
}

}  // namespace yaro
