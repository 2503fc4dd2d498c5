#pragma once
// The orb drawing (res/windows/orb.svg), compiled into the program for the icon that
// `yaro --install` puts next to the menu entry; and the orb in pixels at a few sizes (from
// res/windows/yaro.ico, by tools/embed_pixmaps.py) for the icon by the clock on Linux.
#include <string_view>
#include <vector>

#include "platform/tray_icon.h"

namespace yaro {

extern const std::string_view kOrbSvg;
extern const std::vector<platform::TrayPixmap> kOrbPixmaps;

}  // namespace yaro
