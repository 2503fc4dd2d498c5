#pragma once
// What the Linux back end reaches the system through, beyond what every back end uses.
#include <functional>
#include <string>
#include <vector>

#include "desktop/command.h"
#include "desktop/desktop.h"

namespace yaro {

struct LinuxTools : Desktop {
  // The full path of a program found along PATH, or "" (asked before waiting for a program).
  std::function<std::string(const std::string& program)> findProgram;
  // The kernel's power-supply folder, where the battery is read.
  std::string powerSupplyFolder = "/sys/class/power_supply";
};

// The platform's own.
LinuxTools systemLinuxTools();

// Starts the first command whose program starts (a missing program is passed over); false
// when none does. Nothing is waited for.
bool startFirst(const LinuxTools& t, const std::vector<Command>& commands);

}  // namespace yaro
