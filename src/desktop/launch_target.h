#pragma once
// What both back ends' launchers read of an application.
#include <string>

namespace yaro {

// The lower-cased program name without a final ".exe".
std::string execStem(const std::string& exec);

}  // namespace yaro
