#include "platform/tray_icon.h"

namespace yaro::platform {

// No status icon on Linux yet: the application menu entry and the autostart entry stand in.
// The Windows back end keeps the record it is given, hence the value parameter.
void startTrayIcon(TrayActions /*actions*/) {}  // NOLINT(performance-unnecessary-value-param)

}  // namespace yaro::platform
