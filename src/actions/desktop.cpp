#include "actions/desktop.h"

#include <string_view>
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
  d.tools = std::string_view(platform::osName()) == "linux" ? Desktop::Tools::linuxDesktop
                                                            : Desktop::Tools::windowsShell;
  d.findProgram = platform::findProgram;
  return d;
}

}  // namespace yaro
