// Test helper started as a desktop child: writes to the file named in YARO_STARTUP_REPORT how
// it was asked to show its window, the error mode it started with, and whether the handle
// value in YARO_PROBE_HANDLE names, in it, a file whose path holds YARO_PROBE_FILE (that is,
// whether that handle of the parent was inherited). Windows only; elsewhere it does nothing.
#ifndef _WIN32
int main() { return 1; }
#else
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::wstring env(const wchar_t* name) {
  wchar_t buf[2048];
  const DWORD n = GetEnvironmentVariableW(name, buf, 2048);
  return n > 0 && n < 2048 ? std::wstring(buf, n) : L"";
}

}  // namespace

int main() {
  // Read first: nothing in this program may change it before.
  const UINT mode = GetErrorMode();
  STARTUPINFOW si{};
  si.cb = sizeof si;
  GetStartupInfoW(&si);
  const char* inherited = "no";
  const std::wstring probe = env(L"YARO_PROBE_HANDLE");
  const std::wstring file = env(L"YARO_PROBE_FILE");
  if (!probe.empty() && !file.empty()) {
    const HANDLE h = reinterpret_cast<HANDLE>(std::wcstoull(probe.c_str(), nullptr, 10));
    wchar_t name[2048];
    const DWORD n = GetFinalPathNameByHandleW(h, name, 2048, 0);
    if (n > 0 && n < 2048 && std::wstring(name, n).find(file) != std::wstring::npos)
      inherited = "yes";
  }
  const std::wstring out = env(L"YARO_STARTUP_REPORT");
  if (out.empty()) return 2;
  char line[160];
  const int len = std::snprintf(line, sizeof line, "flags=%lu show=%u errormode=%u inherited=%s\n",
                                si.dwFlags & STARTF_USESHOWWINDOW, si.wShowWindow, mode, inherited);
  // Written whole, then renamed into place, so a reader never sees half a line.
  const std::wstring temp = out + L".part";
  HANDLE f = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  WriteFile(f, line, static_cast<DWORD>(len), &written, nullptr);
  CloseHandle(f);
  MoveFileExW(temp.c_str(), out.c_str(), MOVEFILE_REPLACE_EXISTING);
  std::puts("reported");
  return 0;
}

#endif
