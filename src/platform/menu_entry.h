#pragma once
// The program in the desktop's application menu (Linux): a desktop entry in
// $XDG_DATA_HOME/applications and its icon in $XDG_DATA_HOME/icons/hicolor/scalable/apps
// (~/.local/share when XDG_DATA_HOME is unset). Windows has no such entry to write.
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace yaro::platform {

// The files install writes and uninstall removes, or nothing when no home folder is known.
std::vector<std::string> menuEntryFiles();

// Writes the entry that starts `program` and the SVG icon `svg`, replacing older ones.
Status installMenuEntry(const std::string& program, std::string_view svg);

// Removes both files; what is not there is no failure.
Status uninstallMenuEntry();

}  // namespace yaro::platform
