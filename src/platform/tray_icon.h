#pragma once
// The icon by the clock while the program runs: the orb, the tooltip "يارو", a click opening
// the window and a menu «افتح يارو» / «اقفل يارو». Windows: the notification area, on a thread
// of its own with a hidden window that receives the icon's messages, added again when Explorer
// restarts (its "TaskbarCreated" message). Linux: a StatusNotifierItem on the session D-Bus
// (posix/status_notifier.cpp), where the desktop runs a watcher; nothing where it does not.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace yaro::platform {

struct TrayActions {
  std::function<void()> open;                    // a click, or «افتح يارو»
  std::function<void()> quit;                    // «اقفل يارو»
  std::function<void(const std::string&)> note;  // one line for the log per event
};

// One size of the icon as a StatusNotifierItem host takes it: width × height pixels, each
// four bytes alpha, red, green, blue (network byte order). Windows draws its own resource.
struct TrayPixmap {
  int width = 0;
  int height = 0;
  std::string_view argb;
};

// The class name of the hidden window, and the commands of its menu as WM_COMMAND ids: what
// a local tool posts to drive the icon as a click on the menu does.
inline constexpr const wchar_t* kTrayWindowClass = L"YaroTrayWindow";
inline constexpr unsigned kTrayOpenCommand = 1;
inline constexpr unsigned kTrayQuitCommand = 2;

// Starts the icon's thread and returns at once; does nothing where there is no such icon.
// The pictures outlive the icon (compiled in).
void startTrayIcon(TrayActions actions, const std::vector<TrayPixmap>& pictures);

}  // namespace yaro::platform
