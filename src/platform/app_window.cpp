#include "platform/app_window.h"

#include "platform/platform.h"

namespace yaro::platform {

std::string profileDir() { return joinPath({dataDir(), "Yaro", "Profile"}); }

std::vector<std::string> appWindowArgs(const std::string& url) {
  return {"--app=" + url,
          "--window-size=1240,840",
          "--user-data-dir=" + profileDir(),
          "--no-first-run",
          "--no-default-browser-check",
          "--autoplay-policy=no-user-gesture-required",
          "--disable-features=Translate,MediaRouter",
          "--lang=ar"};
}

}  // namespace yaro::platform
