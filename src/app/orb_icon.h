#pragma once
// The orb drawing (res/windows/orb.svg), compiled into the program for the icon that
// `yaro --install` puts next to the menu entry.
#include <string_view>

namespace yaro {

extern const std::string_view kOrbSvg;

}  // namespace yaro
