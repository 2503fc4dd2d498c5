#pragma once
// The desktop actions carried out by the Linux desktop's own programs, with the same replies
// as on Windows.
#include <string>
#include <vector>

#include "core/action.h"
#include "desktop/command.h"
#include "desktop/desktop.h"

namespace yaro {

// Starts the first command whose program starts (a missing program is passed over); false
// when none does. Nothing is waited for.
bool startFirst(const Desktop& d, const std::vector<Command>& commands);

// The Linux counterpart of runAction: the same kinds, arguments and replies.
std::string runLinuxAction(const Desktop& d, const Action& action);

}  // namespace yaro
