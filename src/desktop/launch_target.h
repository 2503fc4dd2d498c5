#pragma once
// The argument of an "app" action, as both back ends' launchers read it.
#include <string>

namespace yaro {

struct LaunchTarget {
  std::string exec;  // a program file name or a URI scheme ending in ":"
  std::string name;  // said back to the user
};

// Splits "Exec|Name" at the first "|" when it stands at position 1 or later; otherwise the
// whole text is both.
LaunchTarget splitLaunchArg(const std::string& arg);

// The lower-cased program name without a final ".exe".
std::string execStem(const std::string& exec);

}  // namespace yaro
