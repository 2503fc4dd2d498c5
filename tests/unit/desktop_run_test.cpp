// The desktop seam of the platform: Windows starts its children hidden. (The Linux back end
// has its own tests.)
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/desktop.h"
#include "test_env.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace yaro {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

#ifdef _WIN32
// Run as a child of the tests below: writes how it was asked to show its window.
TEST(DesktopChild, ReportStartup) {
  const std::string out = platform::getEnv("YARO_STARTUP_REPORT");
  if (out.empty()) GTEST_SKIP() << "only as a child";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  GetStartupInfoW(&si);
  std::ofstream(platform::toPath(out))
      << "flags=" << (si.dwFlags & STARTF_USESHOWWINDOW) << " show=" << si.wShowWindow << "\n";
}

std::string self() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return platform::fromPath(fs::path(path));
}

TEST(DesktopRun, ChildrenStartHidden) {
  TempDir tmp;
  const fs::path report = tmp.path / "run.txt";
  ScopedEnv env("YARO_STARTUP_REPORT", platform::fromPath(report));
  const std::vector<std::string> args = {"--gtest_filter=DesktopChild.ReportStartup"};
  EXPECT_EQ(platform::desktopRun(self(), args), "");
  for (int i = 0; i < 600 && readFile(report).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(readFile(report), "flags=1 show=0\n");

  fs::remove(report);
  const auto out = platform::desktopRunOut(self(), args);
  EXPECT_EQ(out.error, "");
  EXPECT_NE(out.text.find("PASSED"), std::string::npos);
  EXPECT_EQ(readFile(report), "flags=1 show=0\n");
}

#endif

}  // namespace
}  // namespace yaro
