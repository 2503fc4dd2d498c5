#pragma once
// The icon by the clock (Windows' notification area) while the program runs: the orb, the
// tooltip "يارو", a click opening the window and a menu «افتح يارو» / «اقفل يارو». It lives on
// a thread of its own with a hidden window that receives the icon's messages, and is added
// again when Explorer restarts (its "TaskbarCreated" message). Linux shows none yet.
#include <functional>
#include <string>

namespace yaro::platform {

struct TrayActions {
  std::function<void()> open;                    // a click, or «افتح يارو»
  std::function<void()> quit;                    // «اقفل يارو»
  std::function<void(const std::string&)> note;  // one line for the log per event
};

// The class name of the hidden window, and the commands of its menu as WM_COMMAND ids: what
// a local tool posts to drive the icon as a click on the menu does.
inline constexpr const wchar_t* kTrayWindowClass = L"YaroTrayWindow";
inline constexpr unsigned kTrayOpenCommand = 1;
inline constexpr unsigned kTrayQuitCommand = 2;

// Starts the icon's thread and returns at once; does nothing where there is no such icon.
void startTrayIcon(TrayActions actions);

}  // namespace yaro::platform
