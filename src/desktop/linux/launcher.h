#pragma once
// Starts a catalogued application on the Linux desktop from one of four places: a URI scheme,
// a Linux counterpart of a well-known Windows program, a desktop entry, or the program's own
// name along PATH.
#include <vector>

#include "core/records.h"
#include "desktop/backend.h"
#include "desktop/linux/tools.h"

namespace yaro {

// The rungs of the ladder, in order: a URI scheme (the settings one through the desktop's
// settings program), the counterpart of a well-known Windows program, a desktop entry by
// program name then by name.
std::vector<LaunchStep> linuxLaunchSteps(const LinuxTools& t);

// The last resort: the program name along PATH, when it is a plain program name.
void startByProgramName(const LinuxTools& t, const AppSpec& app);

}  // namespace yaro
