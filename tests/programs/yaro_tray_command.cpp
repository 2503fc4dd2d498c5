// Drives yaro's icon by the clock as the shell and the user do: "open" and "quit" post the
// menu's commands to its hidden window, "taskbar" broadcasts Explorer's restart message.
// Exit status: 0 posted, 1 no such window (yet), 2 bad use or not Windows.
#ifdef _WIN32
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const char* what = argv[1];
  if (std::strcmp(what, "taskbar") == 0) {
    const UINT created = RegisterWindowMessageW(L"TaskbarCreated");
    return SendNotifyMessageW(HWND_BROADCAST, created, 0, 0) ? 0 : 1;
  }
  // The window class and command ids of src/platform/tray_icon.h.
  const HWND tray = FindWindowW(L"YaroTrayWindow", nullptr);
  if (!tray) return 1;
  WPARAM command = 0;
  if (std::strcmp(what, "open") == 0) command = 1;
  if (std::strcmp(what, "quit") == 0) command = 2;
  if (command == 0) return 2;
  return PostMessageW(tray, WM_COMMAND, command, 0) ? 0 : 1;
}
#else
int main() { return 2; }
#endif
