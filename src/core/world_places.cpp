#include "core/world_places.h"

#include <vector>

namespace yaro {
namespace {

struct WorldPlace {
  std::string_view name;                    // as spoken back
  std::vector<std::string_view> spellings;  // normalised, English in lower case
  double latitude;
  double longitude;
  std::string_view zone;
};

const std::vector<WorldPlace>& worldPlaces() {
  static const std::vector<WorldPlace> table = {
      {"الرياض",
       {"السعوديه", "الرياض", "رياض", "saudi arabia", "saudi", "riyadh"},
       24.7136,
       46.6753,
       "Asia/Riyadh"},
      {"مكة", {"مكه", "مكه المكرمه", "mecca", "makkah"}, 21.4225, 39.8262, "Asia/Riyadh"},
      {"جدة", {"جده", "jeddah"}, 21.5433, 39.1728, "Asia/Riyadh"},
      {"دبي", {"دبي", "الامارات", "dubai", "uae"}, 25.2048, 55.2708, "Asia/Dubai"},
      {"أبوظبي", {"ابوظبي", "ابو ظبي", "abu dhabi"}, 24.4539, 54.3773, "Asia/Dubai"},
      {"الكويت", {"الكويت", "كويت", "kuwait"}, 29.3759, 47.9774, "Asia/Kuwait"},
      {"الدوحة", {"قطر", "الدوحه", "qatar", "doha"}, 25.2854, 51.5310, "Asia/Qatar"},
      {"المنامة", {"البحرين", "المنامه", "bahrain"}, 26.2285, 50.5860, "Asia/Bahrain"},
      {"مسقط", {"مسقط", "سلطنه عمان", "oman", "muscat"}, 23.5880, 58.3829, "Asia/Muscat"},
      {"عمّان", {"الاردن", "عمان", "jordan", "amman"}, 31.9454, 35.9284, "Asia/Amman"},
      {"بيروت", {"لبنان", "بيروت", "lebanon", "beirut"}, 33.8938, 35.5018, "Asia/Beirut"},
      {"دمشق", {"سوريا", "دمشق", "syria", "damascus"}, 33.5138, 36.2765, "Asia/Damascus"},
      {"بغداد", {"العراق", "بغداد", "iraq", "baghdad"}, 33.3152, 44.3661, "Asia/Baghdad"},
      {"الخرطوم", {"السودان", "الخرطوم", "sudan", "khartoum"}, 15.5007, 32.5599, "Africa/Khartoum"},
      {"طرابلس", {"ليبيا", "طرابلس", "libya", "tripoli"}, 32.8872, 13.1913, "Africa/Tripoli"},
      {"تونس", {"تونس", "tunisia", "tunis"}, 36.8065, 10.1815, "Africa/Tunis"},
      {"الجزائر", {"الجزائر", "algeria", "algiers"}, 36.7538, 3.0588, "Africa/Algiers"},
      {"الدار البيضاء",
       {"المغرب", "الدار البيضاء", "morocco", "casablanca"},
       33.5731,
       -7.5898,
       "Africa/Casablanca"},
      {"لندن",
       {"لندن", "انجلترا", "بريطانيا", "london", "england", "uk"},
       51.5074,
       -0.1278,
       "Europe/London"},
      {"باريس", {"باريس", "فرنسا", "paris", "france"}, 48.8566, 2.3522, "Europe/Paris"},
      {"برلين", {"برلين", "المانيا", "berlin", "germany"}, 52.5200, 13.4050, "Europe/Berlin"},
      {"روما", {"روما", "ايطاليا", "rome", "italy"}, 41.9028, 12.4964, "Europe/Rome"},
      {"إسطنبول", {"اسطنبول", "تركيا", "istanbul", "turkey"}, 41.0082, 28.9784, "Europe/Istanbul"},
      {"موسكو", {"موسكو", "روسيا", "moscow", "russia"}, 55.7558, 37.6173, "Europe/Moscow"},
      {"نيويورك",
       {"نيويورك", "نيو يورك", "امريكا", "new york", "america", "usa"},
       40.7128,
       -74.0060,
       "America/New_York"},
      {"لوس أنجلوس", {"لوس انجلوس", "los angeles"}, 34.0522, -118.2437, "America/Los_Angeles"},
      {"تورنتو",
       {"تورنتو", "تورونتو", "كندا", "toronto", "canada"},
       43.6532,
       -79.3832,
       "America/Toronto"},
      {"طوكيو", {"طوكيو", "اليابان", "tokyo", "japan"}, 35.6762, 139.6503, "Asia/Tokyo"},
      {"بكين", {"بكين", "الصين", "beijing", "china"}, 39.9042, 116.4074, "Asia/Shanghai"},
      {"نيودلهي",
       {"نيودلهي", "دلهي", "الهند", "new delhi", "delhi", "india"},
       28.6139,
       77.2090,
       "Asia/Kolkata"},
      {"سيدني",
       {"سيدني", "استراليا", "sydney", "australia"},
       -33.8688,
       151.2093,
       "Australia/Sydney"},
  };
  return table;
}

}  // namespace

std::optional<Place> findWorldPlace(std::string_view normalized) {
  for (const WorldPlace& p : worldPlaces())
    for (const std::string_view s : p.spellings)
      if (s == normalized)
        return Place{std::string(p.name), p.latitude, p.longitude, std::string(p.zone)};
  return std::nullopt;
}

}  // namespace yaro
