#include "desktop/desktop.h"

#include <thread>

#include "platform/desktop.h"

namespace yaro {

Desktop systemDesktop() {
  Desktop d;
  d.run = platform::desktopRun;
  d.runShown = platform::desktopRunShown;
  d.runOut = platform::desktopRunOut;
  d.resolveExe = platform::resolveExe;
  d.shellOpen = platform::shellOpen;
  d.getEnv = platform::getEnv;
  d.userProfile = platform::userProfile;
  d.knownFolder = platform::knownFolder;
  d.later = [](std::chrono::seconds delay, std::function<void()> task) {
    std::thread([delay, task = std::move(task)] {
      std::this_thread::sleep_for(delay);
      task();
    }).detach();
  };
  // The back end is the one this program was built for.
#ifdef _WIN32
  d.tools = Desktop::Tools::windowsShell;
#else
  d.tools = Desktop::Tools::linuxDesktop;
#endif
  d.findProgram = platform::findProgram;
  return d;
}

}  // namespace yaro
