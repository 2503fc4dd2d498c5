#include "platform/tray_icon.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <thread>

#include "platform/windows/wide.h"

namespace yaro::platform {
namespace {

constexpr UINT kIconMessage = WM_APP + 1;
constexpr UINT kIconId = 1;
constexpr WORD kOrbIconResource = 1;  // the program's icon (res/windows/yaro.rc.in)

struct Tray {
  TrayActions actions;
  UINT taskbarCreated = 0;
  NOTIFYICONDATAW data{};
};

Tray* trayOf(HWND window) {
  // The window's user data is the only slot Windows gives for its owner, and it is an integer.
  return reinterpret_cast<Tray*>(  // NOLINT(performance-no-int-to-ptr)
      GetWindowLongPtrW(window, GWLP_USERDATA));
}

void addIcon(Tray& tray, const char* what) {
  // A shell that restarted has no icon of ours left; one that only said so still has it.
  Shell_NotifyIconW(NIM_DELETE, &tray.data);
  const BOOL added = Shell_NotifyIconW(NIM_ADD, &tray.data);
  if (added) {
    // The version-4 behaviour: clicks and the menu key arrive as they are.
    tray.data.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &tray.data);
  }
  if (tray.actions.note)
    tray.actions.note(std::string(what) +
                      (added ? ": added" : ": not added, error " + std::to_string(GetLastError())));
}

void showMenu(HWND window) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuW(menu, MF_STRING, kTrayOpenCommand, widen("افتح يارو").c_str());
  AppendMenuW(menu, MF_STRING, kTrayQuitCommand, widen("اقفل يارو").c_str());
  SetMenuDefaultItem(menu, kTrayOpenCommand, FALSE);
  POINT at{};
  GetCursorPos(&at);
  // The menu closes when the user clicks elsewhere only if its owner is in the foreground.
  SetForegroundWindow(window);
  const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  TrackPopupMenuEx(menu, TPM_RIGHTBUTTON | align, at.x, at.y, window, nullptr);
  PostMessageW(window, WM_NULL, 0, 0);
  DestroyMenu(menu);
}

LRESULT CALLBACK trayProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    // WM_NCCREATE's parameter is the CREATESTRUCTW, passed as an integer by the message.
    const auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);  // NOLINT(performance-no-int-to-ptr)
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(window, msg, wp, lp);
  }
  Tray* tray = trayOf(window);
  if (!tray) return DefWindowProcW(window, msg, wp, lp);
  if (msg == tray->taskbarCreated && msg != 0) {
    addIcon(*tray, "tray icon after an Explorer restart");
    return 0;
  }
  switch (msg) {
    case kIconMessage:
      switch (LOWORD(lp)) {
        case WM_LBUTTONUP:
        case NIN_SELECT:
        case NIN_KEYSELECT:
          if (tray->actions.open) tray->actions.open();
          return 0;
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU:
          showMenu(window);
          return 0;
      }
      return 0;
    case WM_COMMAND:
      if (LOWORD(wp) == kTrayOpenCommand) {
        if (tray->actions.note) tray->actions.note("tray menu: open");
        if (tray->actions.open) tray->actions.open();
      } else if (LOWORD(wp) == kTrayQuitCommand) {
        if (tray->actions.note) tray->actions.note("tray menu: quit");
        // The icon goes first: it would otherwise stay by the clock until the mouse passes.
        Shell_NotifyIconW(NIM_DELETE, &tray->data);
        if (tray->actions.quit) tray->actions.quit();
      }
      return 0;
  }
  return DefWindowProcW(window, msg, wp, lp);
}

void runTray(Tray* tray) {
  const HINSTANCE self = GetModuleHandleW(nullptr);
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof(cls);
  cls.lpfnWndProc = trayProc;
  cls.hInstance = self;
  cls.lpszClassName = kTrayWindowClass;
  // Without a desktop (a service, a headless session) there is no window and no icon to
  // show, and nothing worth a log line.
  if (!RegisterClassExW(&cls)) return;
  tray->taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  // A hidden top-level window rather than a message-only one: only top-level windows hear
  // the "TaskbarCreated" broadcast.
  HWND window = CreateWindowExW(0, kTrayWindowClass, L"yaro", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                nullptr, self, tray);
  if (!window) return;
  // Explorer running at a higher integrity level must still be able to tell us it restarted.
  ChangeWindowMessageFilterEx(window, tray->taskbarCreated, MSGFLT_ALLOW, nullptr);
  NOTIFYICONDATAW& d = tray->data;
  d.cbSize = sizeof(d);
  d.hWnd = window;
  d.uID = kIconId;
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  d.uCallbackMessage = kIconMessage;
  // The small size of the orb icon, drawn by the system at this screen's scale.
  d.hIcon = static_cast<HICON>(LoadImageW(self, MAKEINTRESOURCEW(kOrbIconResource), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON),
                                          GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  wcsncpy(d.szTip, widen("يارو").c_str(), sizeof(d.szTip) / sizeof(d.szTip[0]) - 1);
  addIcon(*tray, "tray icon");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

// The icon is the program's own resource: the pictures are for hosts that take pixels.
void startTrayIcon(TrayActions actions, const std::vector<TrayPixmap>& /*pictures*/) {
  // The record lives as long as the process: the thread never ends before it.
  auto* tray = new Tray{std::move(actions)};
  std::thread([tray] { runTray(tray); }).detach();
}

}  // namespace yaro::platform
