#pragma once
// Desktop Entry files (the freedesktop.org format Linux desktops read for their application
// menus and for what starts with the session): writing one and reading back its keys.
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace yaro::platform {

// The Exec value that runs `program` (an absolute path) with `args`: each one quoted, with
// the characters the format reserves escaped, so no path can add an argument or a field code.
// A path or argument holding a line break or any other control character is refused.
Result<std::string> desktopExec(const std::string& program, const std::vector<std::string>& args);

struct DesktopEntry {
  std::string name;
  std::string comment;
  std::string exec;  // from desktopExec
  std::string icon;  // an icon name or an absolute path; empty for none
  std::vector<std::pair<std::string, std::string>> extra;  // further keys, written as given
};

// The file's text: the [Desktop Entry] group with Type=Application and the keys above.
std::string desktopEntryText(const DesktopEntry& entry);

// The value of `key` in the [Desktop Entry] group of `text`, as written; nothing when the
// text has no such group or key. Any text is read without failing.
std::optional<std::string> desktopEntryValue(const std::string& text, const std::string& key);

}  // namespace yaro::platform
