// Test helper standing in for a screenshot program: records its arguments the way
// yaro_record_args does (one JSON array per line in "<its own path without extension>.calls")
// and writes a small PNG to the path given as its last argument. Exits with the status in
// YARO_FAKE_STATUS (default 0).
#include <cstdio>
#include <cstdlib>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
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

std::string selfPath(const char* argv0) {
#ifdef _WIN32
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return n > 0 ? std::string(path, n) : argv0;
#else
  char path[4096];
  const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
  return len > 0 ? std::string(path, static_cast<std::size_t>(len)) : argv0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::string self = selfPath(argv[0]);
  std::string line = "[";
  for (int i = 1; i < argc; ++i) line += (i > 1 ? "," : "") + jsonString(argv[i]);
  line += "]\n";
  const std::size_t dot = self.rfind('.');
  const std::size_t slash = self.find_last_of("/\\");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) self.resize(dot);
  if (std::FILE* f = std::fopen((self + ".calls").c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
  if (argc > 1) {
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::FILE* f = std::fopen(argv[argc - 1], "wb")) {
      std::fwrite(png, 1, sizeof png, f);
      std::fclose(f);
    }
  }
  const char* status = std::getenv("YARO_FAKE_STATUS");
  return status ? std::atoi(status) : 0;
}
