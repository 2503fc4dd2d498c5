#pragma once
// The desktop controls Windows offers as calls of its own, done inside the assistant: no
// script host, no command interpreter and no child process, so each returns in bounded time
// and no policy that blocks scripts blocks them. Elsewhere each one fails.
#include <string>

#include "common/result.h"

namespace yaro::platform {

// Saves a picture of the whole virtual screen (every monitor, in physical pixels) to `path`
// as PNG. The folder must exist.
Status saveScreenPng(const std::string& path);

struct VolumeLevel {
  int percent = 0;  // 0..100, rounded
  bool muted = false;
};
// The default playback device's master volume.
Result<VolumeLevel> readVolume();
// Moves the master volume by `deltaPercent` points, held within 0..100; a step up also ends a
// mute, as the volume-up key does.
Status stepVolume(int deltaPercent);
// Sets the master volume to `percent` (held within 0..100) and ends a mute.
Status setVolume(int percent);
// Mutes the default playback device, or gives its sound back; either stays as it is when
// already so.
Status setMute(bool muted);

struct PowerState {
  bool hasBattery = false;
  int percent = -1;  // -1 when the system does not know
  bool charging = false;
  bool onMains = false;
  int secondsLeft = -1;  // on battery: the system's estimate; -1 when it has none
};
// The battery and the charger as the system reports them.
Result<PowerState> readPower();

// Locks the session, as Windows+L does.
Status lockScreen();

}  // namespace yaro::platform
