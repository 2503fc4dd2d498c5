#pragma once
// The desktop actions carried out by the Linux desktop's own programs, with the same replies
// as on Windows.
#include "desktop/backend.h"
#include "desktop/linux/tools.h"

namespace yaro {

DesktopBackend linuxBackend(const LinuxTools& tools);

}  // namespace yaro
