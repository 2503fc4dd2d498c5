// Test helper standing in for a desktop tool: appends its arguments as one JSON array per line
// to "<its own path without extension>.calls", so tests can assert exact invocations without
// touching the machine. Tests copy it (not link it) under the tool's name. Exits with the status in
// YARO_FAKE_STATUS (default 0).
#include <cstdio>
#include <cstdlib>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif
#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#endif

namespace {

std::string jsonString(const std::string& s) {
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
std::string utf8(const wchar_t* w) {
  char buf[8192];
  const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, buf, sizeof buf, nullptr, nullptr);
  return std::string(buf, n > 0 ? n - 1 : 0);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::string self;
  std::string line = "[";
#ifdef _WIN32
  (void)argc;
  (void)argv;
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  self = utf8(path);
  int n = 0;
  wchar_t** w = CommandLineToArgvW(GetCommandLineW(), &n);
  for (int i = 1; i < n; ++i) line += (i > 1 ? "," : "") + jsonString(utf8(w[i]));
#else
  char path[4096];
  const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
  self = len > 0 ? std::string(path, static_cast<std::size_t>(len)) : argv[0];
  for (int i = 1; i < argc; ++i) line += (i > 1 ? "," : "") + jsonString(argv[i]);
#endif
  line += "]\n";
  const std::size_t dot = self.rfind('.');
  const std::size_t slash = self.find_last_of("/\\");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) self.resize(dot);
  if (std::FILE* f = std::fopen((self + ".calls").c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
  const char* status = std::getenv("YARO_FAKE_STATUS");
  return status ? std::atoi(status) : 0;
}
