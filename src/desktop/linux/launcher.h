#pragma once
// Starts a catalogued application on the Linux desktop from one of four places: a URI scheme,
// a Linux counterpart of a well-known Windows program, a desktop entry, or the program's own
// name along PATH.
#include <string>

#include "core/records.h"
#include "desktop/desktop.h"

namespace yaro {

// Starts the application and says what it did, in the words of the Windows launcher.
std::string launchLinuxApp(const Desktop& d, const appSpec& app);

}  // namespace yaro
