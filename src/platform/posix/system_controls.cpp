// The Linux desktop does these through its own programs (src/desktop/linux/).
#include "platform/system_controls.h"

namespace yaro::platform {
namespace {

Status notHere() { return failure("not available on this system"); }

}  // namespace

Status saveScreenPng(const std::string&) { return notHere(); }
Result<VolumeLevel> readVolume() { return failure<VolumeLevel>("not available on this system"); }
Status stepVolume(int) { return notHere(); }
Status setVolume(int) { return notHere(); }
Status setMute(bool) { return notHere(); }
Result<PowerState> readPower() { return failure<PowerState>("not available on this system"); }
Status lockScreen() { return notHere(); }

}  // namespace yaro::platform
