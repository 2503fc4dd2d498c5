#pragma once
// What both back ends need to open the application window.
#include <string>
#include <vector>

namespace yaro::platform {

// The browser profile folder: <data folder>/Yaro/Profile, empty parts dropped.
std::string profileDir();

// The browser arguments of the application window, in order.
std::vector<std::string> appWindowArgs(const std::string& url);

}  // namespace yaro::platform
