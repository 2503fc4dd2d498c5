#include "actions/desktop.h"

#include "platform/desktop.h"

namespace yaro {

Desktop systemDesktop() {
  return Desktop{platform::desktopRun, platform::desktopRunOut, platform::resolveExe,
                 platform::shellOpen,  platform::getEnv,        platform::userProfile};
}

}  // namespace yaro
