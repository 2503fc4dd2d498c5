#pragma once
// Cities and countries abroad that the time abroad names without asking a geocoding service;
// a country is its capital (or its best-known city).
#include <optional>
#include <string_view>

#include "core/places.h"

namespace yaro {

// The place a normalised name (a spelling or an English name) stands for, with its IANA zone;
// nothing when the table has none.
std::optional<Place> findWorldPlace(std::string_view normalized);

}  // namespace yaro
