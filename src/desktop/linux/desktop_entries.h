#pragma once
// The Linux desktop's application entries (".desktop" files), the counterpart of the Start
// menu's shortcuts: read, and searched for a launcher's needle.
#include <string>
#include <string_view>
#include <vector>

#include "desktop/linux/tools.h"

namespace yaro {

struct DesktopEntry {
  bool application = false;  // a "Desktop Entry" group with Type=Application
  bool shown = true;         // neither Hidden=true (deleted) nor NoDisplay=true (kept off menus)
  std::string name;          // the Name key, escapes undone
  std::string tryExec;       // a program that must be installed for the entry to count
};

// The keys of the "Desktop Entry" group of an entry's text. Other groups, comments, localised
// keys and lines that are not "key=value" are passed over; text without the group is no
// application.
DesktopEntry parseDesktopEntry(std::string_view text);

// The desktop file id of an entry: its path under the applications folder, separators turned
// into "-" ("kde4/kate.desktop" gives "kde4-kate.desktop").
std::string desktopFileId(const std::string& folder, const std::string& path);

struct DesktopEntryMatch {
  std::string id;
  std::string path;
};

// The first application entry, folders in order and each walked depth first in byte order
// without following linked folders, whose lower-cased file name (without ".desktop") or Name
// contains the lower-cased needle. Entries that cannot be read, are not regular files, are
// hidden, or whose TryExec program is not installed are passed over. Nothing for an empty
// needle.
DesktopEntryMatch desktopEntryMatch(const LinuxTools& d, const std::vector<std::string>& folders,
                                    const std::string& needle);

}  // namespace yaro
