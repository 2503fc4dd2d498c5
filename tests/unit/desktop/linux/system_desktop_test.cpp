// The Linux back end of the desktop seam with real children: argument recorders, found along a
// PATH that holds nothing else, stand in for the desktop's programs.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/wiring.h"
#include "desktop/dispatcher.h"
#include "platform/desktop.h"
#include "support/action_names.h"
#include "support/test_env.h"

namespace yaro {
namespace {

namespace fs = std::filesystem;

class LinuxSeam : public ::testing::Test {
 protected:
  TempDir tmp;
  fs::path tools = tmp.path / "tools";
  ScopedEnv path{"PATH", platform::fromPath(tools)};
  ScopedEnv status{"YARO_FAKE_STATUS", ""};

  void SetUp() override { fs::create_directories(tools); }
  void add(const std::string& name) {
    fs::copy_file(testProgram("yaro_record_args"), tools / name);
  }
  // The argument lists a recorder was started with, one per line as JSON arrays.
  std::string calls(const std::string& name, std::size_t lines = 1) {
    const fs::path file = tools / (name + ".calls");
    std::string text;
    for (int i = 0; i < 400; ++i) {
      std::ifstream in(file);
      std::stringstream s;
      s << in.rdbuf();
      text = s.str();
      if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return text;
  }
};

TEST_F(LinuxSeam, ProgramsAreFoundAlongPathAndGetEveryArgumentWhole) {
  add("xdg-open");
  const std::string odd = "/tmp/My \"odd\" $(touch pwned); `id` & 'x' | y\nz *.txt";
  EXPECT_TRUE(platform::desktopRun("xdg-open", {odd, ""}).ok());
  EXPECT_EQ(calls("xdg-open"),
            "[\"/tmp/My \\\"odd\\\" $(touch pwned); `id` & 'x' | y\\u000az *.txt\",\"\"]\n");
  EXPECT_FALSE(fs::exists("pwned"));

  EXPECT_TRUE(platform::shellOpen("/home/d/تقرير المبيعات.pdf").ok());
  EXPECT_EQ(calls("xdg-open", 2).substr(calls("xdg-open", 2).find('\n') + 1),
            "[\"/home/d/تقرير المبيعات.pdf\"]\n");

  EXPECT_FALSE(platform::desktopRun("wpctl", {"set-mute"}).ok());
}

TEST_F(LinuxSeam, WaitedForProgramsReportTheirExit) {
  add("loginctl");
  EXPECT_TRUE(platform::desktopRunOut("loginctl", {"lock-session"}).status.ok());
  EXPECT_EQ(calls("loginctl"), "[\"lock-session\"]\n");
  ScopedEnv failing("YARO_FAKE_STATUS", "1");
  EXPECT_EQ(platform::desktopRunOut("loginctl", {"lock-session"}).status.error(), "exit status 1");
  EXPECT_FALSE(platform::desktopRunOut("xdg-screensaver", {"lock"}).status.ok());
}

TEST_F(LinuxSeam, FindProgramLooksOnlyAlongPath) {
  add("grim");
  EXPECT_EQ(platform::findProgram("grim"), platform::fromPath(tools / "grim"));
  EXPECT_EQ(platform::findProgram("spectacle"), "");
  // Not in the current folder, nor in a relative PATH entry.
  const fs::path cwd = fs::current_path();
  fs::current_path(tools);
  {
    ScopedEnv relative("PATH", ".:tools:");
    EXPECT_EQ(platform::findProgram("grim"), "");
  }
  fs::current_path(cwd);
  // A file that cannot be executed is no program.
  std::ofstream(tools / "import") << "#!/bin/sh\n";
  EXPECT_EQ(platform::findProgram("import"), "");
}

TEST_F(LinuxSeam, TheSystemDesktopActsThroughTheLinuxTools) {
  // wpctl is missing, so the mute goes to pactl; the profile comes from USERPROFILE.
  add("pactl");
  add("xdg-open");
  ScopedEnv profile("USERPROFILE", platform::fromPath(tmp.path / "user"));
  EXPECT_STREQ(platform::osName(), "linux");
  EXPECT_EQ(runAction(systemBackend(), act("mute", "")), "كتمت الصوت.");
  EXPECT_EQ(calls("pactl"), "[\"set-sink-mute\",\"@DEFAULT_SINK@\",\"1\"]\n");
  EXPECT_EQ(runAction(systemBackend(), act("folder", "documents")), "فتحتلك المجلد.");
  EXPECT_EQ(calls("xdg-open"),
            "[\"" + platform::fromPath(tmp.path / "user" / "Documents") + "\"]\n");
}

}  // namespace
}  // namespace yaro
#endif
