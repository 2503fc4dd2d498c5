#include "platform/menu_entry.h"

namespace yaro::platform {

// The Start menu entry is the installer's to make; the program writes none.
std::vector<std::string> menuEntryFiles() { return {}; }

Status installMenuEntry(const std::string&, std::string_view) {
  return failure("--install is for Linux desktops");
}

Status uninstallMenuEntry() { return failure("--uninstall is for Linux desktops"); }

}  // namespace yaro::platform
