#pragma once
// What the command line asks of this start. Only the flags below mean anything; any other
// argument is ignored, so nothing on the command line can name a file or a command.
#include <string>
#include <vector>

namespace yaro {

enum class StartMode {
  normal,      // serve and open the window
  background,  // --background: serve with no window and no idle exit, until quit
  install,     // --install: put the program in the desktop's application menu, then leave
  uninstall,   // --uninstall: take it out again, then leave
};

StartMode readStartMode(const std::vector<std::string>& args);

}  // namespace yaro
