// Test helper for deadlines: starts a copy of itself that inherits its output, prints
// "grandchild <process id>" and then both wait for ever. Windows only; elsewhere it does
// nothing.
#ifndef _WIN32
int main() { return 1; }
#else
#include <windows.h>

#include <cstdio>
#include <cwchar>

int main(int argc, char**) {
  if (argc > 1) {
    Sleep(INFINITE);
    return 0;
  }
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  wchar_t cmd[MAX_PATH + 16];
  std::swprintf(cmd, MAX_PATH + 16, L"\"%ls\" child", self);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(self, cmd, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 2;
  std::printf("grandchild %lu\n", pi.dwProcessId);
  std::fflush(stdout);
  Sleep(INFINITE);
  return 0;
}

#endif
