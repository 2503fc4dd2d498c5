// Test helper started as a desktop child: writes to the file named in YARO_STARTUP_REPORT how
// it was asked to show its window, the error mode it started with, its working folder, its
// own program file, the value of NoDefaultCurrentDirectoryInExePath, and whether the handle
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

std::string utf8(const std::wstring& w) {
  if (w.empty()) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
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
    // The handle to look for arrives as its number in the environment.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const HANDLE h = reinterpret_cast<HANDLE>(std::wcstoull(probe.c_str(), nullptr, 10));
    wchar_t name[2048];
    const DWORD n = GetFinalPathNameByHandleW(h, name, 2048, 0);
    if (n > 0 && n < 2048 && std::wstring(name, n).find(file) != std::wstring::npos)
      inherited = "yes";
  }
  const std::wstring out = env(L"YARO_STARTUP_REPORT");
  if (out.empty()) return 2;
  wchar_t cwd[2048], self[2048];
  const DWORD cwdLen = GetCurrentDirectoryW(2048, cwd);
  const DWORD selfLen = GetModuleFileNameW(nullptr, self, 2048);
  const std::string more = "cwd=" + utf8(std::wstring(cwd, cwdLen < 2048 ? cwdLen : 0)) +
                           "\nexe=" + utf8(std::wstring(self, selfLen < 2048 ? selfLen : 0)) +
                           "\nnocwd=" + utf8(env(L"NoDefaultCurrentDirectoryInExePath")) + "\n";
  char first[160];
  const int firstLen =
      std::snprintf(first, sizeof first, "flags=%lu show=%u errormode=%u inherited=%s\n",
                    si.dwFlags & STARTF_USESHOWWINDOW, si.wShowWindow, mode, inherited);
  const std::string line = std::string(first, static_cast<std::size_t>(firstLen)) + more;
  // Written whole, then renamed into place, so a reader never sees half a line.
  const std::wstring temp = out + L".part";
  HANDLE f = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(f);
  MoveFileExW(temp.c_str(), out.c_str(), MOVEFILE_REPLACE_EXISTING);
  std::puts("reported");
  return 0;
}

#endif
