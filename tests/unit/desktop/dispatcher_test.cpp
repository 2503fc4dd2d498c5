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
       {{"run",
         {"rundll32", {"url.dll,FileProtocolHandler", "https://example.com/a b?q=1&r=2"}, true}}},
       "فتحتلك الموقع."},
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
      {"lock",
       "ignored",
       {{"run", {"rundll32.exe", {"user32.dll,LockWorkStation"}, true}}},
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
    rec.output = [](const Command&) {
      return platform::RunOutput{"C:\\Users\\dabel\\Pictures\\Yaro-20250102-030405.png", {}};
    };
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
  const DesktopBackend b = windowsBackend(d);
  EXPECT_EQ(runAction(b, act("lock", "")), "قفلت الشاشة.");
  EXPECT_EQ(runAction(b, act("shutdown", "")), "تمام، الجهاز هيقفل بعد 5 ثواني.");
  EXPECT_EQ(runAction(b, act("url", "https://example.com")), "فتحتلك الموقع.");
}

TEST(RunAction, ScreenshotSucceedsOnlyOnACleanRunPrintingAPngPath) {
  struct Run {
    std::string text, error;  // no error: a clean run
  };
  struct Case {
    Run out;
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
    rec.profile = platform::joinPath({"/home", "d"});
    rec.output = [&](const Command&) {
      return platform::RunOutput{c.out.text,
                                 c.out.error.empty() ? Status() : Status(failure(c.out.error))};
    };
    EXPECT_EQ(runAction(rec.backend(), act("screenshot", "")),
              c.saved ? "خدت سكرين شوت وحفظتها في مجلد الصور." : "مش قادر آخد سكرين شوت.")
        << c.out.text << " / " << c.out.error;
  }
}

TEST(RunAction, ScreenshotScriptIsDpiAwareStopsOnErrorsAndCarriesThePathAsBase64) {
  struct Case {
    std::string path, base64;
  };
  // The base64 of each path's UTF-16 text, worked out apart from the code under test.
  const std::vector<Case> cases = {
      {"C:\\Users\\دابيل\\OneDrive\\Pictures\\Yaro-20250102-030405-2.png",
       "QwA6AFwAVQBzAGUAcgBzAFwALwYnBigGSgZEBlwATwBuAGUARAByAGkAdgBlAFwAUABpAGMAdAB1AHIAZQBzAFwAWQ"
       "BhAHIAbwAtADIAMAAyADUAMAAxADAAMgAtADAAMwAwADQAMAA1AC0AMgAuAHAAbgBnAA=="},
      // Quotes of every kind, a subexpression and a character beyond the basic plane reach
      // the script only as base64.
      {"O'Brien \u2018x\u2019 $(calc) \U0001F600.png",
       "TwAnAEIAcgBpAGUAbgAgABggeAAZICAAJAAoAGMAYQBsAGMAKQAgAD3YAN4uAHAAbgBnAA=="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64Utf16(c.path), c.base64) << c.path;
    const std::string s = screenshotScript(c.path);
    EXPECT_EQ(screenshotCommand(c.path), (Command{kPS, psArgs(s)}));
    // PowerShell's own command-line splitter drops double quotes: the script must have none.
    EXPECT_EQ(s.find('"'), std::string::npos);
    EXPECT_EQ(s.find("O'Brien"), std::string::npos);
    EXPECT_NE(s.find("FromBase64String('" + c.base64 + "')"), std::string::npos);
  }
  const std::string s = screenshotScript("C:\\p.png");
  // In this order: errors stop the script, the process is made DPI-aware before the screen is
  // measured, the picture is saved, and the path is written only for a file that is not empty.
  std::size_t at = 0;
  for (const char* part :
       {"$ErrorActionPreference = 'Stop'; ",
        "'[DllImport(''user32.dll'')] public static extern bool SetProcessDPIAware();'",
        "[void][Yaro.Dpi]::SetProcessDPIAware(); ", "Add-Type -AssemblyName System.Windows.Forms",
        "[System.Windows.Forms.Screen]::PrimaryScreen.Bounds", "CopyFromScreen(",
        "$bmp.Save($p, [System.Drawing.Imaging.ImageFormat]::Png)", "finally { $g.Dispose()",
        "$f = Get-Item -LiteralPath $p; ",
        "if ($f.Length -gt 0) { Write-Output $p } else { exit 1 }"}) {
    const std::size_t found = s.find(part, at);
    EXPECT_NE(found, std::string::npos) << part;
    if (found != std::string::npos) at = found;
  }
}

// A desktop whose known Pictures folder is a real folder, for the screenshot's name.
TEST(RunAction, ScreenshotsOfOneSecondGetNamesOfTheirOwnInTheKnownPicturesFolder) {
  TempDir tmp;
  const std::string pictures = platform::fromPath(tmp.path / "OneDrive" / "Pictures");
  std::filesystem::create_directories(platform::toPath(pictures));
  RecordingDesktop rec;
  rec.profile = platform::fromPath(tmp.path / "profile");
  rec.known["pictures"] = pictures;
  rec.output = [](const Command&) { return platform::RunOutput{"C:\\x\\Yaro.png", {}}; };
  std::tm local{};
  local.tm_year = 125;
  local.tm_mon = 0;
  local.tm_mday = 2;
  local.tm_hour = 3;
  local.tm_min = 4;
  local.tm_sec = 5;
  const auto shot = [&](const std::string& name) {
    return Started{"runOut", screenshotCommand(platform::joinPath({pictures, name}))};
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
      rec.started[0].command,
      screenshotCommand(platform::joinPath({rec.profile, "Pictures", "Yaro-20250102-030405.png"})));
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
