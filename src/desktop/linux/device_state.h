#pragma once
// The volume's level through PipeWire's wpctl (else PulseAudio's pactl) and the battery from
// the kernel's power-supply folder.
#include <optional>
#include <string>

#include "common/result.h"
#include "core/device_words.h"
#include "desktop/linux/tools.h"

namespace yaro {

// The level in "Volume: 0.45" or "Volume: 0.45 [MUTED]" (wpctl get-volume), in percent.
std::optional<int> wpctlVolume(const std::string& text);
// The first channel's percent in pactl get-sink-volume's "Volume: front-left: 29491 /  45% / …".
std::optional<int> pactlVolume(const std::string& text);

Result<int> linuxVolume(const LinuxTools& t);
// Sets the level and ends a mute, with the first of wpctl and pactl that is installed.
Status linuxSetVolume(const LinuxTools& t, int percent);

// The system battery (a "Battery" entry whose scope is not "Device", so not a mouse's) and
// whether a charger is online, from a folder laid out as /sys/class/power_supply.
BatteryState powerSupplyBattery(const std::string& folder);

}  // namespace yaro
