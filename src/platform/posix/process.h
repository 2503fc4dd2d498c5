#pragma once
#include <string>

namespace yaro::platform {

// The program's full path along PATH (absolute entries only, never the current folder),
// or the name itself when it names a folder; "" when not found.
std::string lookPath(const std::string& program);

}  // namespace yaro::platform
