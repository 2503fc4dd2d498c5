#pragma once
// Music request detection: is a normalised utterance asking for a song, and what to search.
#include <functional>
#include <optional>
#include <string>

#include "core/records.h"

namespace yaro {

// The catalogue look-ups that veto a music request; an empty one finds nothing.
struct CatalogueLookups {
  std::function<std::optional<AppSpec>(const std::string&)> findApp;
  std::function<std::optional<std::string>(const std::string&)> findSite;
  std::function<std::optional<std::string>(const std::string&)> findFolder;
};

// True when a music noun occurs, or a music verb without "افتح " — unless the text names a
// catalogued application, site or folder.
bool isMusicRequest(const std::string& normalized, const CatalogueLookups& catalogues);

// The text without its request words (whole words only); "" when 2 characters or fewer remain.
std::string extractMusicQuery(const std::string& normalized);

}  // namespace yaro
