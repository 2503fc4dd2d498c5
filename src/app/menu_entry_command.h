#pragma once
// `yaro --install` and `yaro --uninstall`: the program in the desktop's application menu.
#include "app/start_options.h"

namespace yaro {

// Writes or removes the menu entry and its icon for this program's own file, says what it did
// on standard output and in the log, and gives the exit status (0 done, 1 failed).
int runMenuEntryCommand(StartMode mode);

}  // namespace yaro
