#pragma once
// Where the user lives: the place prayer times are computed for when none is named. Set by
// voice («انا ساكن في طنطا») and kept in the per-user folder (home_place.json); until then the
// place of the YARO_HOME_PLACE setting.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "core/places.h"

namespace yaro {

// {"name":…,"latitude":…,"longitude":…,"timeZone":…}; nothing for any other text.
std::optional<Place> decodeHomePlace(std::string_view text);
std::string encodeHomePlace(const Place& place);

class HomePlace {
 public:
  // `path` "" keeps a place set by voice for this run only.
  HomePlace(std::string path, Place fallback);
  // The kept place, read once; the fallback when none was kept or the file is unreadable.
  Place get();
  Status set(const Place& place);

 private:
  std::mutex mu_;
  std::string path_;
  Place fallback_;
  std::optional<Place> kept_;
  bool read_ = false;
};

}  // namespace yaro
