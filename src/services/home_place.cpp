#include "services/home_place.h"

#include <cmath>

#include "common/json.h"
#include "platform/secret_store.h"

namespace yaro {

std::optional<Place> decodeHomePlace(std::string_view text) {
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  const auto textOf = [&](const char* key) -> std::optional<std::string> {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  const auto number = [&](const char* key) -> std::optional<double> {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
  };
  const auto name = textOf("name");
  const auto zone = textOf("timeZone");
  const auto lat = number("latitude");
  const auto lon = number("longitude");
  if (!name || name->empty() || !zone || !lat || !lon || std::fabs(*lat) > 90 ||
      std::fabs(*lon) > 180)
    return std::nullopt;
  return Place{*name, *lat, *lon, *zone};
}

std::string encodeHomePlace(const Place& place) {
  ordered_json j;
  j["name"] = place.name;
  j["latitude"] = place.latitude;
  j["longitude"] = place.longitude;
  j["timeZone"] = place.timeZone;
  return encodeJSON(j);
}

HomePlace::HomePlace(std::string path, Place fallback)
    : path_(std::move(path)), fallback_(std::move(fallback)) {}

Place HomePlace::get() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!read_ && !path_.empty()) {
    if (const auto text = platform::readSecretFile(path_)) kept_ = decodeHomePlace(*text);
  }
  read_ = true;
  return kept_ ? *kept_ : fallback_;
}

Status HomePlace::set(const Place& place) {
  std::lock_guard<std::mutex> lock(mu_);
  kept_ = place;
  read_ = true;
  if (path_.empty()) return Status();
  return platform::writeFileAtomic(path_, encodeHomePlace(place));
}

}  // namespace yaro
