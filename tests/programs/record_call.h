// Shared by the stand-ins for desktop tools: appends the program's arguments as one JSON array
// per line to "<its own path without extension>.calls", so tests can assert exact invocations
// without touching the machine, writes the bytes of "<same>.out" (when a test left one there)
// to standard output, and answers the exit status asked for in YARO_FAKE_STATUS.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace record_call {

inline std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

#ifdef _WIN32
inline std::string utf8(const wchar_t* w) {
  char buf[8192];
  const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, buf, sizeof buf, nullptr, nullptr);
  return std::string(buf, n > 0 ? n - 1 : 0);
}
#endif

// The program's own path and its arguments in UTF-8 (on Windows as CommandLineToArgvW splits
// the command line, which is what a Windows program receives).
inline std::vector<std::string> selfAndArguments(int argc, char** argv) {
  std::vector<std::string> all;
#ifdef _WIN32
  (void)argc;
  (void)argv;
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  all.push_back(utf8(path));
  int n = 0;
  wchar_t** w = CommandLineToArgvW(GetCommandLineW(), &n);
  for (int i = 1; i < n; ++i) all.push_back(utf8(w[i]));
#else
  char path[4096];
  const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
  all.push_back(len > 0 ? std::string(path, static_cast<std::size_t>(len)) : argv[0]);
  for (int i = 1; i < argc; ++i) all.emplace_back(argv[i]);
#endif
  return all;
}

// Appends `line` with one write to a file opened for appending only, so that stand-ins started
// at the same moment never interleave their records (a buffered stdio append of a long line
// reaches the file in pieces).
inline void appendWhole(const std::string& path, const std::string& line) {
#ifdef _WIN32
  const int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide(n > 0 ? static_cast<std::size_t>(n) : 1, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
  const HANDLE f = CreateFileW(wide.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(f);
#else
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const ssize_t written = write(fd, line.data(), line.size());
  (void)written;  // a stand-in has no one to tell; the test sees the record missing
  close(fd);
#endif
}

// Records the call; gives the arguments (without the program's path).
inline std::vector<std::string> record(int argc, char** argv) {
  std::vector<std::string> args = selfAndArguments(argc, argv);
  std::string self = args.front();
  args.erase(args.begin());
  std::string line = "[";
  for (std::size_t i = 0; i < args.size(); ++i) line += (i > 0 ? "," : "") + jsonString(args[i]);
  line += "]\n";
  const std::size_t dot = self.rfind('.');
  const std::size_t slash = self.find_last_of("/\\");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) self.resize(dot);
  appendWhole(self + ".calls", line);
  if (std::FILE* f = std::fopen((self + ".out").c_str(), "rb")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) std::fwrite(buf, 1, n, stdout);
    std::fclose(f);
    std::fflush(stdout);
  }
  return args;
}

inline int exitStatus() {
  const char* status = std::getenv("YARO_FAKE_STATUS");
  return status ? std::atoi(status) : 0;
}

}  // namespace record_call
