#include "app/start_options.h"

namespace yaro {

StartMode readStartMode(const std::vector<std::string>& args) {
  // The first flag that means something decides; the program's own path is not among `args`.
  for (const std::string& a : args) {
    if (a == "--background") return StartMode::background;
    if (a == "--install") return StartMode::install;
    if (a == "--uninstall") return StartMode::uninstall;
  }
  return StartMode::normal;
}

}  // namespace yaro
