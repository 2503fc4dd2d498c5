#include "app/menu_entry_command.h"

#include <cstdio>

#include "app/log.h"
#include "app/orb_icon.h"
#include "platform/autostart.h"
#include "platform/menu_entry.h"

namespace yaro {

int runMenuEntryCommand(StartMode mode) {
  const bool install = mode == StartMode::install;
  const std::string self = platform::ownProgramPath();
  Status done;
  if (install && self.empty())
    done = failure("this program's path is unknown");
  else
    done = install ? platform::installMenuEntry(self, kOrbSvg) : platform::uninstallMenuEntry();
  std::string said;
  if (!done.ok()) {
    said = std::string(install ? "install" : "uninstall") + " failed: " + done.error();
  } else {
    said = install ? "installed the menu entry:" : "removed the menu entry:";
    for (const auto& f : platform::menuEntryFiles()) said += " " + f;
  }
  logLine(said);
  // The process ends without running the C library's exit: the line is flushed here.
  std::FILE* out = done.ok() ? stdout : stderr;
  std::fputs((said + "\n").c_str(), out);
  std::fflush(out);
  return done.ok() ? 0 : 1;
}

}  // namespace yaro
