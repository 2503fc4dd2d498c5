#pragma once
// The one door through which the rest of the program acts on the desktop, the same walks for
// every back end (desktop/backend.h).
#include <ctime>
#include <string>

#include "core/action.h"
#include "desktop/backend.h"

namespace yaro {

// Carries out an action and returns the sentence that reports it. Never fails: start errors
// are ignored. openPath opens exactly the path given (one found by findUserFile) with its
// usual program.
std::string runAction(const DesktopBackend& b, const Action& action);

// The full path of the first file in the user's searched folders whose name holds `name`
// (letter case aside), or "".
std::string findUserFile(const DesktopBackend& b, const std::string& name);

// Starts the application from the first rung of the back end's ladder that takes it and says
// so; else hands it to the last resort and says it tried.
std::string launchApp(const DesktopBackend& b, const AppSpec& app);

// Saves a screenshot into the pictures folder under the first free name of `local`'s second
// and says whether it did. One at a time, so two of the same second cannot choose one name.
std::string saveScreenshot(const DesktopBackend& b, const std::tm& local);

}  // namespace yaro
