#include "desktop/dispatcher.h"

#include "desktop/file_lookup.h"
#include "desktop/linux/dispatcher.h"
#include "desktop/linux/xdg_dirs.h"
#include "desktop/windows/dispatcher.h"

namespace yaro {

// The one switch over the back ends; each carries out every kind its own way.
std::string findUserFile(const Desktop& d, const std::string& name) {
  if (d.tools == Desktop::Tools::linuxDesktop) return findFile(name, linuxSearchRoots(d));
  return findWindowsFile(d, name);
}

std::string runAction(const Desktop& d, const Action& action) {
  if (d.tools == Desktop::Tools::linuxDesktop) return runLinuxAction(d, action);
  return runWindowsAction(d, action);
}

}  // namespace yaro
