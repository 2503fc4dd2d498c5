#pragma once
// The device questions: set or read the volume's level, and the battery. Their trigger words,
// the reading of a turn and the sentences of the replies.
#include <optional>
#include <string>
#include <vector>

#include "core/phrase_match.h"

namespace yaro {

// The rule is tried only for a turn that holds one of these (normalised).
extern const PhraseList& kDeviceWords;

enum class DeviceAsk { setVolume, readVolume, battery };

struct DeviceRequest {
  DeviceAsk ask = DeviceAsk::readVolume;
  int percent = 0;  // for setVolume: 0..100
  bool operator==(const DeviceRequest&) const = default;
};

// What a normalised turn asks of the device: «خلي الصوت 30», «الصوت على النص» (50), «الصوت
// كام؟», «البطارية كام», «الشاحن متوصل؟»; nothing when it asks none of these (a level above
// 100, say), so the turn goes on down the cascade.
std::optional<DeviceRequest> readDeviceRequest(const std::string& normalized);

struct BatteryState {
  bool present = false;   // false: a desktop without one
  int percent = 0;        // 0..100
  bool charging = false;  // charge going in now
  bool pluggedIn = false;
  int minutesLeft = -1;  // on battery power: the system's estimate; -1 when it has none
  bool operator==(const BatteryState&) const = default;
};

std::string volumeSetLine(int percent);
std::string volumeNowLine(int percent);
std::string batteryLine(const BatteryState& battery);

inline constexpr const char* kVolumeUnknown = "مش قادر أوصل للصوت دلوقتي.";
inline constexpr const char* kBatteryUnknown = "مش قادر أعرف حالة البطارية دلوقتي.";

}  // namespace yaro
