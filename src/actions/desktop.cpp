#include "actions/desktop.h"

#include <string_view>

#include "platform/desktop.h"

namespace yaro {

Desktop systemDesktop() {
  Desktop d;
  d.run = platform::desktopRun;
  d.runOut = platform::desktopRunOut;
  d.resolveExe = platform::resolveExe;
  d.shellOpen = platform::shellOpen;
  d.getEnv = platform::getEnv;
  d.userProfile = platform::userProfile;
  d.tools = std::string_view(platform::osName()) == "linux" ? Desktop::Tools::linuxDesktop
                                                            : Desktop::Tools::windowsShell;
  d.findProgram = platform::findProgram;
  return d;
}

}  // namespace yaro
