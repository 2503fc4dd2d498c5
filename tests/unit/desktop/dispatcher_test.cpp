#include "desktop/dispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/screenshot_name.h"
#include "desktop/windows/commands.h"
#include "platform/platform.h"
#include "support/action_names.h"
#include "support/desktop_recorder.h"
#include "support/linux_desktop_fakes.h"
#include "support/test_env.h"

namespace yaro {
namespace {

namespace fs = std::filesystem;

struct KindCase {
  std::string kind, arg;
  std::vector<Started> expected;
  std::string reply;
};

TEST(RunAction, EveryKindStartsItsExactCommandAndAnswers) {
  const std::string profile = platform::joinPath({"/home", "dabel"});
  const std::vector<KindCase> cases = {
      {"url",
       "https://example.com/a b?q=1&r=2",
       {{"run",
         {"rundll32", {"url.dll,FileProtocolHandler", "https://example.com/a b?q=1&r=2"}, true}}},
       "فتحتلك الموقع يا دابيل."},
      {"folder",
       "downloads",
       {{"run", {"explorer.exe", {platform::joinPath({profile, "Downloads"})}, true}}},
       "فتحتلك المجلد."},
      {"folder",
       "desktop",
       {{"run", {"explorer.exe", {platform::joinPath({profile, "Desktop"})}, true}}},
       "فتحتلك المجلد."},
      {"folder",
       "documents",
       {{"run", {"explorer.exe", {platform::joinPath({profile, "Documents"})}, true}}},
       "فتحتلك المجلد."},
      {"folder",
       "pictures",
       {{"run", {"explorer.exe", {platform::joinPath({profile, "Pictures"})}, true}}},
       "فتحتلك المجلد."},
      // Not a folder kind: the profile itself.
      {"folder", "music", {{"run", {"explorer.exe", {profile}, true}}}, "فتحتلك المجلد."},
      // In-process, no child at all: a key's step of 2 points each way.
      {"lock", "ignored", {{"call", {"lockScreen", {}}}}, "قفلت الشاشة."},
      {"mute", "", {{"call", {"setMute", {"1"}}}}, "كتمت الصوت."},
      {"unmute", "", {{"call", {"setMute", {"0"}}}}, "رجعت الصوت."},
      {"volume_down", "", {{"call", {"stepVolume", {"-2"}}}}, "وطيت الصوت."},
      {"volume_up", "", {{"call", {"stepVolume", {"2"}}}}, "عليت الصوت."},
      {"restart",
       "",
       // Waited for by the assistant; then Windows may still ask about unsaved work.
       {{"later", {"5", {}}}, {"run", {"shutdown", {"/r", "/t", "0"}}}},
       "تمام، الجهاز هيعمل ريستارت بعد 5 ثواني."},
      {"shutdown",
       "",
       {{"later", {"5", {}}}, {"run", {"shutdown", {"/s", "/t", "0"}}}},
       "تمام، الجهاز هيقفل بعد 5 ثواني."},
      // A path already found opens as it is, whatever it holds.
      {"open_path",
       "C:\\Users\\dabel\\Downloads\\a b&c.docx",
       {{"open", {"C:\\Users\\dabel\\Downloads\\a b&c.docx", {}}}},
       "فتحتلك الملف."},
      {"open_path", "", {}, "مش لاقي ملف بالاسم ده يا دابيل."},
  };
  for (const auto& c : cases) {
    RecordingDesktop rec;
    rec.profile = profile;
    EXPECT_EQ(runAction(rec.backend(), act(c.kind, c.arg)), c.reply) << c.kind;
    EXPECT_EQ(rec.started, c.expected) << c.kind;
  }
}

TEST(RunAction, StartErrorsDoNotChangeTheReply) {
  RecordingDesktop rec;
  WindowsShell d = rec.desktop();
  d.run = d.runShown = [](const std::string&, const std::vector<std::string>&) {
    return Status(failure("exec: not found"));
  };
  d.lockScreen = [] { return Status(failure("not here")); };
  d.setMute = [](bool) { return Status(failure("not here")); };
  d.stepVolume = [](int) { return Status(failure("no playback device")); };
  const DesktopBackend b = windowsBackend(d);
  EXPECT_EQ(runAction(b, act("lock", "")), "قفلت الشاشة.");
  EXPECT_EQ(runAction(b, act("mute", "")), "كتمت الصوت.");
  EXPECT_EQ(runAction(b, act("volume_up", "")), "عليت الصوت.");
  EXPECT_EQ(runAction(b, act("shutdown", "")), "تمام، الجهاز هيقفل بعد 5 ثواني.");
  EXPECT_EQ(runAction(b, act("url", "https://example.com")), "فتحتلك الموقع يا دابيل.");
}

// A screenshot counts only when the control says so and its file is there and not empty; the
// pictures folder is made when it is missing.
TEST(RunAction, ScreenshotIsSavedOnlyWhenItsFileIsThereAndNotEmpty) {
  struct Case {
    const char* name;
    const char* bytes;  // written to the path, nullptr for nothing
    bool ok;            // what the control answers
    bool saved;
  };
  const std::vector<Case> cases = {
      {"written", "\x89PNG", true, true},
      {"nothing written", nullptr, true, false},
      {"empty file", "", true, false},
      {"failed after writing", "\x89PNG", false, false},
  };
  for (const auto& c : cases) {
    TempDir tmp;
    RecordingDesktop rec;
    rec.profile = platform::fromPath(tmp.path / "profile");
    std::string seen;
    rec.screen = [&](const std::string& path) {
      seen = path;
      if (c.bytes) std::ofstream(platform::toPath(path), std::ios::binary) << c.bytes;
      return c.ok ? Status() : Status(failure("encoder"));
    };
    EXPECT_EQ(runAction(rec.backend(), act("screenshot", "")),
              c.saved ? "خدت سكرين شوت وحفظتها في مجلد الصور." : "مش قادر آخد سكرين شوت.")
        << c.name;
    EXPECT_EQ(platform::toPath(seen).parent_path(), tmp.path / "profile" / "Pictures") << c.name;
    // No child ran for it.
    ASSERT_EQ(rec.started.size(), 1u) << c.name;
    EXPECT_EQ(rec.started[0].how, "call") << c.name;
  }
}

// The battery as the Windows back end reads the power record: minutes left from seconds, and a
// battery whose level the system does not know is a failure rather than a made-up number.
TEST(WindowsDevice, BatteryAndVolumeThroughTheShell) {
  struct Case {
    Result<platform::PowerState> power;
    std::optional<BatteryState> battery;
  };
  const std::vector<Case> cases = {
      {platform::PowerState{true, 41, false, false, 7200},
       BatteryState{true, 41, false, false, 120}},
      {platform::PowerState{true, 73, true, true, -1}, BatteryState{true, 73, true, true, -1}},
      {platform::PowerState{false, -1, false, true, -1}, BatteryState{false, -1, false, true, -1}},
      {platform::PowerState{true, -1, false, true, -1}, std::nullopt},
      {Result<platform::PowerState>(failure("no power information")), std::nullopt},
  };
  for (const auto& c : cases) {
    RecordingDesktop rec;
    rec.power = c.power;
    const auto got = rec.backend().battery();
    ASSERT_EQ(got.ok(), c.battery.has_value());
    if (c.battery) EXPECT_EQ(got.value(), *c.battery);
  }
  RecordingDesktop rec;
  rec.volume = 37;
  const DesktopBackend b = rec.backend();
  EXPECT_EQ(b.volumeLevel().value(), 37);
  EXPECT_TRUE(b.setVolume(30).ok());
  EXPECT_EQ(rec.started,
            (std::vector<Started>{{"call", {"readVolume", {}}}, {"call", {"setVolume", {"30"}}}}));
}

// A desktop whose known Pictures folder is a real folder, for the screenshot's name.
TEST(RunAction, ScreenshotsOfOneSecondGetNamesOfTheirOwnInTheKnownPicturesFolder) {
  TempDir tmp;
  const std::string pictures = platform::fromPath(tmp.path / "OneDrive" / "Pictures");
  std::filesystem::create_directories(platform::toPath(pictures));
  RecordingDesktop rec;
  rec.profile = platform::fromPath(tmp.path / "profile");
  rec.known["pictures"] = pictures;
  rec.screen = [](const std::string& path) {
    std::ofstream(platform::toPath(path), std::ios::binary) << "png";
    return Status();
  };
  std::tm local{};
  local.tm_year = 125;
  local.tm_mon = 0;
  local.tm_mday = 2;
  local.tm_hour = 3;
  local.tm_min = 4;
  local.tm_sec = 5;
  const auto shot = [&](const std::string& name) {
    return Started{"call", {"saveScreenPng", {platform::joinPath({pictures, name})}}};
  };
  struct Step {
    const char* existing;  // made before the step, "" for none
    const char* chosen;
  };
  for (const Step& step :
       std::vector<Step>{{"", "Yaro-20250102-030405.png"},
                         {"Yaro-20250102-030405.png", "Yaro-20250102-030405-2.png"},
                         {"Yaro-20250102-030405-2.png", "Yaro-20250102-030405-3.png"}}) {
    if (*step.existing) touch(platform::toPath(platform::joinPath({pictures, step.existing})));
    rec.started.clear();
    EXPECT_EQ(saveScreenshot(rec.backend(), local), "خدت سكرين شوت وحفظتها في مجلد الصور.");
    EXPECT_EQ(rec.started, std::vector<Started>{shot(step.chosen)}) << step.chosen;
  }
  // Without a known folder: Pictures in the profile; with neither, no screenshot at all.
  rec.known.clear();
  rec.started.clear();
  saveScreenshot(rec.backend(), local);
  ASSERT_EQ(rec.started.size(), 1u);
  EXPECT_EQ(
      rec.started[0],
      (Started{"call",
               {"saveScreenPng",
                {platform::joinPath({rec.profile, "Pictures", "Yaro-20250102-030405.png"})}}}));
  rec.profile.clear();
  rec.started.clear();
  EXPECT_EQ(saveScreenshot(rec.backend(), local), "مش قادر آخد سكرين شوت.");
  EXPECT_TRUE(rec.started.empty());
}

TEST(RunAction, KnownFoldersComeBeforeTheProfilesFolders) {
  TempDir tmp;
  const std::string profile = platform::fromPath(tmp.path / "profile");
  const std::string docs = platform::fromPath(tmp.path / "OneDrive" / "Documents");
  touch(platform::toPath(platform::joinPath({docs, "report.txt"})));
  touch(platform::toPath(platform::joinPath({profile, "Documents", "old report.txt"})));
  RecordingDesktop rec;
  rec.profile = profile;
  rec.known["documents"] = docs;
  EXPECT_EQ(runAction(rec.backend(), act("folder", "documents")), "فتحتلك المجلد.");
  EXPECT_EQ(runAction(rec.backend(), act("folder", "downloads")), "فتحتلك المجلد.");
  EXPECT_EQ(runAction(rec.backend(), act("file", "report")), "فتحتلك الملف.");
  EXPECT_EQ(rec.started,
            (std::vector<Started>{
                {"run", {"explorer.exe", {docs}, true}},
                {"run", {"explorer.exe", {platform::joinPath({profile, "Downloads"})}, true}},
                {"open", {platform::joinPath({docs, "report.txt"}), {}}}}));
}

TEST(RunAction, UnknownProfileOpensNoRelativeFolder) {
  RecordingDesktop rec;  // no profile
  EXPECT_EQ(runAction(rec.backend(), act("folder", "downloads")), "فتحتلك المجلد.");
  ASSERT_EQ(rec.started.size(), 1u);
  EXPECT_EQ(rec.started[0].command, (Command{"explorer.exe", {""}, true}));
  EXPECT_EQ(runAction(rec.backend(), act("file", "report")), "مش لاقي ملف بالاسم ده يا دابيل.");
  EXPECT_EQ(rec.started.size(), 1u);
}

// The file rule finds first and opens the exact path afterwards, on either desktop.
TEST(RunAction, FoundPathsOpenWholeOnBothDesktops) {
  TempDir tmp;
  const std::string home = platform::fromPath(tmp.path);
  const fs::path file = tmp.path / "Documents" / "run me $(id) & x.BAT";
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
  const std::string path = platform::fromPath(fs::path(file).make_preferred());

  RecordingDesktop onWindows;
  onWindows.profile = home;
  EXPECT_EQ(findUserFile(onWindows.backend(), "$(id)"), path);
  EXPECT_EQ(findUserFile(onWindows.backend(), "missing"), "");
  EXPECT_TRUE(onWindows.started.empty());  // finding opens nothing

#ifndef _WIN32  // the Linux desktop's folders are Linux paths
  FakeLinuxDesktop onLinux;
  onLinux.env["USERPROFILE"] = home;
  onLinux.installed = {"xdg-open"};
  EXPECT_EQ(findUserFile(onLinux.backend(), "RUN ME"), platform::fromPath(file));
  EXPECT_TRUE(onLinux.tried.empty());
  EXPECT_EQ(runAction(onLinux.backend(), act("open_path", platform::fromPath(file))),
            "فتحتلك الملف.");
  EXPECT_EQ(onLinux.tried, (std::vector<Started>{ran("xdg-open", {platform::fromPath(file)})}));
  onLinux.tried.clear();
  EXPECT_EQ(runAction(onLinux.backend(), act("open_path", "")), "مش لاقي ملف بالاسم ده يا دابيل.");
  EXPECT_TRUE(onLinux.tried.empty());
#endif
}

}  // namespace
}  // namespace yaro
