#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "actions/commands.h"
#include "actions/dispatcher.h"
#include "desktop_recorder.h"
#include "linux_desktop_fakes.h"
#include "platform/platform.h"
#include "test_env.h"

namespace yaro {
namespace {

namespace fs = std::filesystem;

const std::string kPS = "powershell";
const std::vector<std::string> kPSArgs = {"-NoProfile", "-NonInteractive", "-Command"};

std::vector<std::string> psArgs(const std::string& script) {
  auto a = kPSArgs;
  a.push_back(script);
  return a;
}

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
       {{"run", {"rundll32", {"url.dll,FileProtocolHandler", "https://example.com/a b?q=1&r=2"}}}},
       "فتحتلك الموقع."},
      {"folder",
       "downloads",
       {{"run", {"explorer.exe", {platform::joinPath({profile, "Downloads"})}}}},
       "فتحتلك المجلد."},
      {"folder",
       "desktop",
       {{"run", {"explorer.exe", {platform::joinPath({profile, "Desktop"})}}}},
       "فتحتلك المجلد."},
      {"folder",
       "documents",
       {{"run", {"explorer.exe", {platform::joinPath({profile, "Documents"})}}}},
       "فتحتلك المجلد."},
      {"folder",
       "pictures",
       {{"run", {"explorer.exe", {platform::joinPath({profile, "Pictures"})}}}},
       "فتحتلك المجلد."},
      // Not a folder kind: the profile itself.
      {"folder", "music", {{"run", {"explorer.exe", {profile}}}}, "فتحتلك المجلد."},
      {"lock",
       "ignored",
       {{"run", {"rundll32.exe", {"user32.dll,LockWorkStation"}}}},
       "قفلت الشاشة."},
      {"mute",
       "",
       {{"run", {kPS, psArgs("(New-Object -ComObject WScript.Shell).SendKeys([char]173)")}}},
       "كتمت الصوت."},
      {"volume_down",
       "",
       {{"run", {kPS, psArgs("(New-Object -ComObject WScript.Shell).SendKeys([char]174)")}}},
       "وطيت الصوت."},
      {"volume_up",
       "",
       {{"run", {kPS, psArgs("(New-Object -ComObject WScript.Shell).SendKeys([char]175)")}}},
       "عليت الصوت."},
      {"restart",
       "",
       {{"run", {"shutdown", {"/r", "/t", "5"}}}},
       "تمام، الجهاز هيعمل ريستارت بعد 5 ثواني."},
      {"shutdown",
       "",
       {{"run", {"shutdown", {"/s", "/t", "5"}}}},
       "تمام، الجهاز هيقفل بعد 5 ثواني."},
      {"screenshot",
       "",
       {{"runOut", {kPS, psArgs(screenshotScript())}}},
       "خدت سكرين شوت وحفظتها في مجلد الصور."},
      // A path already found opens as it is, whatever it holds.
      {"open_path",
       "C:\\Users\\dabel\\Downloads\\a b&c.docx",
       {{"open", {"C:\\Users\\dabel\\Downloads\\a b&c.docx", {}}}},
       "فتحتلك الملف."},
      {"open_path", "", {}, "مش لاقي ملف بالاسم ده يا دابيل."},
      // Kinds match exactly, letter case included.
      {"LOCK", "", {}, "عملت اللي طلبته."},
      {"Shutdown", "", {}, "عملت اللي طلبته."},
      {"", "", {}, "عملت اللي طلبته."},
      {"reboot", "", {}, "عملت اللي طلبته."},
  };
  for (const auto& c : cases) {
    RecordingDesktop rec;
    rec.profile = profile;
    rec.output = [](const Command&) {
      return platform::RunOutput{"C:\\Users\\dabel\\Pictures\\Yaro-20250102-030405.png", ""};
    };
    EXPECT_EQ(runAction(rec.desktop(), c.kind, c.arg), c.reply) << c.kind;
    EXPECT_EQ(rec.started, c.expected) << c.kind;
  }
}

TEST(RunAction, StartErrorsDoNotChangeTheReply) {
  RecordingDesktop rec;
  Desktop d = rec.desktop();
  d.run = [](const std::string&, const std::vector<std::string>&) {
    return std::string("exec: not found");
  };
  EXPECT_EQ(runAction(d, "lock", ""), "قفلت الشاشة.");
  EXPECT_EQ(runAction(d, "shutdown", ""), "تمام، الجهاز هيقفل بعد 5 ثواني.");
  EXPECT_EQ(runAction(d, "url", "https://example.com"), "فتحتلك الموقع.");
}

TEST(RunAction, ScreenshotSucceedsOnlyOnACleanRunPrintingAPngPath) {
  struct Case {
    platform::RunOutput out;
    bool saved;
  };
  const std::vector<Case> cases = {
      {{"C:\\Users\\d\\Pictures\\Yaro-20250102-030405.png", ""}, true},
      // Whatever comes before the path does not matter.
      {{"WARNING: something\r\nC:\\Users\\d\\Pictures\\Yaro-1.png", ""}, true},
      {{"C:\\p\\Yaro-1.png \r\n", ""}, true},
      {{"C:\\Users\\d\\Pictures\\Yaro-1.png", "exit status 1"}, false},
      {{"", "exec: \"powershell\": executable file not found"}, false},
      {{"", ""}, false},
      {{"Exception calling Save", ""}, false},
      {{"C:\\p\\Yaro-1.PNG", ""}, false},
      {{"C:\\p\\Yaro-1.png.txt", ""}, false},
  };
  for (const auto& c : cases) {
    RecordingDesktop rec;
    rec.output = [&](const Command&) { return c.out; };
    EXPECT_EQ(runAction(rec.desktop(), "screenshot", ""),
              c.saved ? "خدت سكرين شوت وحفظتها في مجلد الصور." : "مش قادر آخد سكرين شوت.")
        << c.out.text << " / " << c.out.error;
  }
}

TEST(RunAction, ScreenshotScriptSavesIntoPicturesAndPrintsThePath) {
  const std::string& s = screenshotScript();
  // PowerShell's own command-line splitter drops double quotes: the script must have none.
  EXPECT_EQ(s.find('"'), std::string::npos);
  for (const char* part :
       {"Add-Type -AssemblyName System.Windows.Forms", "Add-Type -AssemblyName System.Drawing",
        "[System.Windows.Forms.Screen]::PrimaryScreen.Bounds", "System.Drawing.Bitmap",
        "CopyFromScreen", "Join-Path $env:USERPROFILE", "'Pictures\\Yaro-'",
        "Get-Date -Format 'yyyyMMdd-HHmmss'", "'.png'", "ImageFormat]::Png", "Dispose()",
        "Write-Output $p"})
    EXPECT_NE(s.find(part), std::string::npos) << part;
}

TEST(RunAction, UnknownProfileOpensNoRelativeFolder) {
  RecordingDesktop rec;  // no profile
  EXPECT_EQ(runAction(rec.desktop(), "folder", "downloads"), "فتحتلك المجلد.");
  ASSERT_EQ(rec.started.size(), 1u);
  EXPECT_EQ(rec.started[0].command, (Command{"explorer.exe", {""}}));
  EXPECT_EQ(runAction(rec.desktop(), "file", "report"), "مش لاقي ملف بالاسم ده يا دابيل.");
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
  EXPECT_EQ(findUserFile(onWindows.desktop(), "$(id)"), path);
  EXPECT_EQ(findUserFile(onWindows.desktop(), "missing"), "");
  EXPECT_TRUE(onWindows.started.empty());  // finding opens nothing

#ifndef _WIN32  // the Linux desktop's folders are Linux paths
  FakeLinuxDesktop onLinux;
  onLinux.env["USERPROFILE"] = home;
  onLinux.installed = {"xdg-open"};
  EXPECT_EQ(findUserFile(onLinux.desktop(), "RUN ME"), platform::fromPath(file));
  EXPECT_TRUE(onLinux.tried.empty());
  EXPECT_EQ(runAction(onLinux.desktop(), "open_path", platform::fromPath(file)), "فتحتلك الملف.");
  EXPECT_EQ(onLinux.tried, (std::vector<Started>{ran("xdg-open", {platform::fromPath(file)})}));
  onLinux.tried.clear();
  EXPECT_EQ(runAction(onLinux.desktop(), "open_path", ""), "مش لاقي ملف بالاسم ده يا دابيل.");
  EXPECT_TRUE(onLinux.tried.empty());
#endif
}

}  // namespace
}  // namespace yaro
