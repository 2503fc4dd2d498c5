#include "platform/tray_icon.h"

namespace yaro::platform {

// No status icon on Linux yet: the application menu entry and the autostart entry stand in.
void startTrayIcon(TrayActions) {}

}  // namespace yaro::platform
