#pragma once
// Helpers for tests that need environment variables and temporary folders.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/platform.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace yaro {

inline void setEnv(const std::string& name, const std::string& value) {
#ifdef _WIN32
  const std::wstring n = platform::toPath(name).wstring();
  const std::wstring v = platform::toPath(value).wstring();
  SetEnvironmentVariableW(n.c_str(), value.empty() ? nullptr : v.c_str());
#else
  if (value.empty())
    ::unsetenv(name.c_str());
  else
    ::setenv(name.c_str(), value.c_str(), 1);
#endif
}

// Sets a variable for the life of the object and restores the old value afterwards.
struct ScopedEnv {
  std::string name, old;
  ScopedEnv(std::string n, const std::string& value)
      : name(std::move(n)), old(platform::getEnv(name)) {
    setEnv(name, value);
  }
  ~ScopedEnv() { setEnv(name, old); }
};

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("yaro-test-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace yaro

namespace yaro {

// The full path of a helper program built next to the test binary.
inline std::string testProgram(const std::string& name) {
#ifdef _WIN32
  wchar_t buf[MAX_PATH];
  GetModuleFileNameW(nullptr, buf, MAX_PATH);
  return platform::fromPath(std::filesystem::path(buf).parent_path() / (name + ".exe"));
#else
  return platform::fromPath(std::filesystem::read_symlink("/proc/self/exe").parent_path() / name);
#endif
}

// Creates a one-byte file, and the folders above it.
inline void touch(const std::filesystem::path& p) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

}  // namespace yaro
