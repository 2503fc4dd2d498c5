// The desktop actions with the Linux desktop's tools: what is tried, in which order, and what
// is said. Programs are stand-ins; files are real, in temporary folders.
#ifndef _WIN32
#include "desktop/linux/backend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "desktop/dispatcher.h"
#include "desktop/file_lookup.h"
#include "desktop/linux/xdg_dirs.h"
#include "desktop/screenshot_name.h"
#include "support/action_names.h"
#include "support/linux_desktop_fakes.h"
#include "support/test_env.h"

namespace yaro {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kWpMute = {"set-mute", "@DEFAULT_AUDIO_SINK@", "1"};
const std::vector<std::string> kPaMute = {"set-sink-mute", "@DEFAULT_SINK@", "1"};
const std::vector<std::string> kWpUnmute = {"set-mute", "@DEFAULT_AUDIO_SINK@", "0"};
const std::vector<std::string> kPaUnmute = {"set-sink-mute", "@DEFAULT_SINK@", "0"};
const std::vector<std::string> kWpUp = {"set-volume", "-l", "1.0", "@DEFAULT_AUDIO_SINK@", "2%+"};
const std::vector<std::string> kPaUp = {"set-sink-volume", "@DEFAULT_SINK@", "+2%"};
const std::vector<std::string> kWpDown = {"set-volume", "-l", "1.0", "@DEFAULT_AUDIO_SINK@", "2%-"};
const std::vector<std::string> kPaDown = {"set-sink-volume", "@DEFAULT_SINK@", "-2%"};

std::vector<std::string> timer(const std::string& verb) {
  return {"--user", "--on-active=5", "--timer-property=AccuracySec=100ms", "systemctl", verb};
}

TEST(LinuxActions, EveryKindTriesItsProgramsInOrderAndAnswers) {
  const std::set<std::string> all = {"xdg-open", "loginctl",    "xdg-screensaver", "wpctl",
                                     "pactl",    "systemd-run", "setsid"};
  struct Case {
    std::string what, kind, arg;
    std::set<std::string> installed, failing;
    std::vector<Started> tried;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"an address, whole",
       "url",
       "https://example.com/a b?q=1&r=2",
       all,
       {},
       {ran("xdg-open", {"https://example.com/a b?q=1&r=2"})},
       "فتحتلك الموقع يا دابيل."},
      {"a folder kind under the profile",
       "folder",
       "downloads",
       all,
       {},
       {ran("xdg-open", {"/home/dabel/Downloads"})},
       "فتحتلك المجلد."},
      {"pictures",
       "folder",
       "pictures",
       all,
       {},
       {ran("xdg-open", {"/home/dabel/Pictures"})},
       "فتحتلك المجلد."},
      {"not a folder kind: the profile itself",
       "folder",
       "music",
       all,
       {},
       {ran("xdg-open", {"/home/dabel"})},
       "فتحتلك المجلد."},
      {"lock through the session manager",
       "lock",
       "",
       all,
       {},
       {waited("loginctl", {"lock-session"})},
       "قفلت الشاشة."},
      {"lock when the session manager fails",
       "lock",
       "",
       all,
       {"loginctl"},
       {waited("loginctl", {"lock-session"}), ran("xdg-screensaver", {"lock"})},
       "قفلت الشاشة."},
      {"lock without loginctl",
       "lock",
       "",
       {"xdg-screensaver"},
       {},
       {waited("loginctl", {"lock-session"}), ran("xdg-screensaver", {"lock"})},
       "قفلت الشاشة."},
      {"mute through PipeWire", "mute", "", all, {}, {ran("wpctl", kWpMute)}, "كتمت الصوت."},
      {"mute without wpctl",
       "mute",
       "",
       {"pactl"},
       {},
       {ran("wpctl", kWpMute), ran("pactl", kPaMute)},
       "كتمت الصوت."},
      {"unmute through PipeWire", "unmute", "", all, {}, {ran("wpctl", kWpUnmute)}, "رجعت الصوت."},
      {"unmute without wpctl",
       "unmute",
       "",
       {"pactl"},
       {},
       {ran("wpctl", kWpUnmute), ran("pactl", kPaUnmute)},
       "رجعت الصوت."},
      {"up", "volume_up", "", all, {}, {ran("wpctl", kWpUp)}, "عليت الصوت."},
      {"up without wpctl",
       "volume_up",
       "",
       {"pactl"},
       {},
       {ran("wpctl", kWpUp), ran("pactl", kPaUp)},
       "عليت الصوت."},
      {"down", "volume_down", "", all, {}, {ran("wpctl", kWpDown)}, "وطيت الصوت."},
      {"down without wpctl",
       "volume_down",
       "",
       {"pactl"},
       {},
       {ran("wpctl", kWpDown), ran("pactl", kPaDown)},
       "وطيت الصوت."},
      {"nothing to mute with: said all the same",
       "mute",
       "",
       {},
       {},
       {ran("wpctl", kWpMute), ran("pactl", kPaMute)},
       "كتمت الصوت."},
      {"shutdown by a timer",
       "shutdown",
       "",
       all,
       {},
       {waited("systemd-run", timer("poweroff"))},
       "تمام، الجهاز هيقفل بعد 5 ثواني."},
      {"restart by a timer",
       "restart",
       "",
       all,
       {},
       {waited("systemd-run", timer("reboot"))},
       "تمام، الجهاز هيعمل ريستارت بعد 5 ثواني."},
      {"no timer: a detached delay",
       "shutdown",
       "",
       all,
       {"systemd-run"},
       {waited("systemd-run", timer("poweroff")),
        ran("setsid", {"sh", "-c", "sleep 5; exec systemctl poweroff"})},
       "تمام، الجهاز هيقفل بعد 5 ثواني."},
      {"no systemd-run",
       "restart",
       "",
       {"setsid"},
       {},
       {waited("systemd-run", timer("reboot")),
        ran("setsid", {"sh", "-c", "sleep 5; exec systemctl reboot"})},
       "تمام، الجهاز هيعمل ريستارت بعد 5 ثواني."},
  };
  for (const auto& c : cases) {
    FakeLinuxDesktop fake;
    fake.env["USERPROFILE"] = "/home/dabel";
    fake.installed = c.installed;
    fake.failing = c.failing;
    EXPECT_EQ(runAction(fake.backend(), act(c.kind, c.arg)), c.reply) << c.what;
    EXPECT_EQ(fake.tried, c.tried) << c.what;
  }
}

// ---- the user's folders ----

TEST(LinuxFolders, HomeIsTheProfileElseHomeAndNeverRelative) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string home;
  };
  for (const auto& c : std::vector<Case>{
           {{{"USERPROFILE", "/p"}, {"HOME", "/h"}}, "/p"},
           {{{"HOME", "/h"}}, "/h"},
           {{{"USERPROFILE", "relative"}, {"HOME", "/h"}}, "/h"},
           {{{"HOME", "h"}}, ""},
           {{}, ""},
       }) {
    FakeLinuxDesktop fake;
    fake.env = c.env;
    EXPECT_EQ(linuxHome(fake.desktop()), c.home) << c.home;
  }
}

TEST(LinuxFolders, WhatXdgUserDirPrintsCountsOnlyWhenItNamesAFolderOfItsOwn) {
  struct Case {
    std::string kind, printed, folder;
  };
  for (const auto& c : std::vector<Case>{
           {"downloads", "/h/Téléchargements", "/h/Téléchargements"},
           {"documents", "/data/docs/", "/data/docs"},
           // The home is what it prints for a folder that is not set up…
           {"documents", "/h", ""},
           {"pictures", "/h/", ""},
           // …but a desktop may really be the home.
           {"desktop", "/h", "/h"},
           {"downloads", "Downloads", ""},
           {"downloads", "", ""},
           {"downloads", "/h/a\n/h/b", ""},
       })
    EXPECT_EQ(acceptedUserDir(c.kind, c.printed, "/h"), c.folder) << c.kind << " " << c.printed;
}

TEST(LinuxFolders, XdgUserDirIsAskedOnlyAboutHome) {
  FakeLinuxDesktop fake;
  fake.env["HOME"] = "/h";
  fake.installed = {"xdg-user-dir"};
  fake.acts["xdg-user-dir"] = [](const Command& c) -> std::string {
    if (c.args == std::vector<std::string>{"DESKTOP"}) return "/h/Schreibtisch";
    if (c.args == std::vector<std::string>{"DOWNLOAD"}) return "/h/Téléchargements";
    if (c.args == std::vector<std::string>{"DOCUMENTS"}) return "/h";  // not set up
    return "Pictures";                                                 // not a path
  };
  const LinuxTools d = fake.desktop();
  EXPECT_EQ(searchRoots(fake.backend().userFolder),
            (std::vector<std::string>{"/h/Schreibtisch", "/h/Documents", "/h/Téléchargements",
                                      "/h/Pictures"}));
  EXPECT_EQ(fake.tried,
            (std::vector<Started>{
                waited("xdg-user-dir", {"DESKTOP"}), waited("xdg-user-dir", {"DOCUMENTS"}),
                waited("xdg-user-dir", {"DOWNLOAD"}), waited("xdg-user-dir", {"PICTURES"})}));
  fake.tried.clear();
  EXPECT_EQ(linuxUserFolder(d, "music"), "/h");
  EXPECT_TRUE(fake.tried.empty());

  // A failing run counts for nothing.
  fake.failing = {"xdg-user-dir"};
  EXPECT_EQ(linuxUserFolder(d, "downloads"), "/h/Downloads");
  fake.installed.clear();
  EXPECT_EQ(linuxUserFolder(d, "desktop"), "/h/Desktop");

  // Its answers are HOME's, not those of another profile folder.
  fake.installed = {"xdg-user-dir"};
  fake.failing.clear();
  fake.tried.clear();
  fake.env["USERPROFILE"] = "/p";
  EXPECT_EQ(linuxUserFolder(d, "downloads"), "/p/Downloads");
  EXPECT_TRUE(fake.tried.empty());
  fake.env["USERPROFILE"] = "/h";
  EXPECT_EQ(linuxUserFolder(d, "downloads"), "/h/Téléchargements");
}

TEST(LinuxFolders, WithoutAHomeNothingIsOpenedOrFound) {
  FakeLinuxDesktop fake;
  fake.installed = {"xdg-open", "xdg-user-dir", "gnome-screenshot"};
  fake.env["HOME"] = "";
  EXPECT_EQ(runAction(fake.backend(), act("folder", "downloads")), "فتحتلك المجلد.");
  EXPECT_EQ(runAction(fake.backend(), act("file", "report")), "مش لاقي ملف بالاسم ده يا دابيل.");
  EXPECT_EQ(runAction(fake.backend(), act("screenshot", "")), "مش قادر آخد سكرين شوت.");
  EXPECT_TRUE(searchRoots(fake.backend().userFolder).empty());
  EXPECT_TRUE(fake.tried.empty());
}

// ---- found files ----

TEST(LinuxActions, AFoundFileReachesXdgOpenWhole) {
  TempDir tmp;
  const std::string home = platform::fromPath(tmp.path);
  const std::vector<std::string> names = {"report $(touch pwned); `id` & x | y > z.txt",
                                          "it's \"quoted\" *.txt", "new\nline report.txt",
                                          "-rf report.txt", "تقرير المبيعات.txt"};
  struct Case {
    std::string query, folder, name;
  };
  const std::vector<Case> cases = {
      {"$(touch", "Desktop", names[0]},       {"\"quoted\"", "Documents", names[1]},
      {"line report", "Downloads", names[2]}, {"-rf", "Pictures", names[3]},
      {"تقرير", "Documents", names[4]},
  };
  for (const auto& c : cases) writeFile(tmp.path / c.folder / c.name, "x");
  for (const auto& c : cases) {
    FakeLinuxDesktop fake;
    fake.env["USERPROFILE"] = home;
    fake.installed = {"xdg-open"};
    EXPECT_EQ(runAction(fake.backend(), act("file", c.query)), "فتحتلك الملف.") << c.query;
    EXPECT_EQ(
        fake.tried,
        (std::vector<Started>{ran("xdg-open", {platform::fromPath(tmp.path / c.folder / c.name)})}))
        << c.query;
  }
  FakeLinuxDesktop fake;
  fake.env["USERPROFILE"] = home;
  fake.installed = {"xdg-open"};
  EXPECT_EQ(runAction(fake.backend(), act("file", "missing")), "مش لاقي ملف بالاسم ده يا دابيل.");
  EXPECT_TRUE(fake.tried.empty());
}

// ---- screenshots ----

class LinuxScreenshot : public ::testing::Test {
 protected:
  TempDir tmp;
  FakeLinuxDesktop fake;
  std::tm at{};

  void SetUp() override {
    fake.env["USERPROFILE"] = platform::fromPath(tmp.path);
    at.tm_year = 125;
    at.tm_mon = 0;
    at.tm_mday = 2;
    at.tm_hour = 3;
    at.tm_min = 4;
    at.tm_sec = 5;
  }
  // A screenshot program that writes `bytes` to the path it is given last.
  std::function<std::string(const Command&)> writes(const std::string& bytes) {
    return [bytes](const Command& c) {
      std::ofstream(platform::toPath(c.args.back()), std::ios::binary) << bytes;
      return std::string();
    };
  }
  std::string shot(int attempt = 1) {
    return platform::fromPath(tmp.path / "Pictures" / screenshotFileName(at, attempt));
  }
};

TEST_F(LinuxScreenshot, TheFileNameCarriesTheLocalTime) {
  EXPECT_EQ(screenshotFileName(at, 1), "Yaro-20250102-030405.png");
  EXPECT_EQ(screenshotFileName(at, 2), "Yaro-20250102-030405-2.png");
}

TEST_F(LinuxScreenshot, TheFirstInstalledProgramAloneIsWaitedFor) {
  const std::string path = shot();
  struct Case {
    std::set<std::string> installed;
    Started tried;
  };
  for (const auto& c : std::vector<Case>{
           {{"gnome-screenshot", "spectacle", "grim", "import"},
            waited("gnome-screenshot", {"-f", path})},
           {{"spectacle", "grim", "import"}, waited("spectacle", {"-b", "-n", "-o", path})},
           {{"grim", "import"}, waited("grim", {path})},
           {{"import"}, waited("import", {"-window", "root", path})},
       }) {
    fs::remove_all(tmp.path / "Pictures");
    fake.tried.clear();
    fake.installed = c.installed;
    for (const auto& p : c.installed) fake.acts[p] = writes("\x89PNG");
    EXPECT_EQ(saveScreenshot(fake.backend(), at), "خدت سكرين شوت وحفظتها في مجلد الصور.")
        << c.tried;
    EXPECT_EQ(fake.tried, std::vector<Started>{c.tried});
  }
}

TEST_F(LinuxScreenshot, DoneOnlyWhenTheFileIsThereAndNotEmpty) {
  struct Case {
    std::string what;
    std::function<std::string(const Command&)> act;
    bool failing, saved;
  };
  const std::vector<Case> cases = {
      {"written", writes("png"), false, true},
      // The file is what counts, not the exit status.
      {"written, then a failing exit", writes("png"), true, true},
      {"empty file", writes(""), false, false},
      {"nothing written", [](const Command&) { return std::string("saved!"); }, false, false},
      {"nothing written and a failing exit", [](const Command&) { return std::string(); }, true,
       false},
  };
  for (const auto& c : cases) {
    fs::remove_all(tmp.path / "Pictures");
    fake.installed = {"gnome-screenshot"};
    fake.acts["gnome-screenshot"] = c.act;
    fake.failing.clear();
    if (c.failing) fake.failing.insert("gnome-screenshot");
    EXPECT_EQ(saveScreenshot(fake.backend(), at),
              c.saved ? "خدت سكرين شوت وحفظتها في مجلد الصور." : "مش قادر آخد سكرين شوت.")
        << c.what;
  }
  // No screenshot program at all: nothing is waited for.
  fake.installed.clear();
  fake.tried.clear();
  EXPECT_EQ(saveScreenshot(fake.backend(), at), "مش قادر آخد سكرين شوت.");
  EXPECT_TRUE(fake.tried.empty());
}

TEST_F(LinuxScreenshot, AnEarlierShotOfTheSameSecondIsNeitherReusedNorOverwritten) {
  writeFile(tmp.path / "Pictures" / screenshotFileName(at, 1), "earlier");
  fake.installed = {"grim"};
  fake.acts["grim"] = [](const Command&) { return std::string(); };  // writes nothing
  EXPECT_EQ(saveScreenshot(fake.backend(), at), "مش قادر آخد سكرين شوت.");
  EXPECT_EQ(fake.tried, std::vector<Started>{waited("grim", {shot(2)})});

  fake.acts["grim"] = writes("png");
  fake.tried.clear();
  EXPECT_EQ(saveScreenshot(fake.backend(), at), "خدت سكرين شوت وحفظتها في مجلد الصور.");
  EXPECT_EQ(fake.tried, std::vector<Started>{waited("grim", {shot(2)})});
  fake.tried.clear();
  EXPECT_EQ(saveScreenshot(fake.backend(), at), "خدت سكرين شوت وحفظتها في مجلد الصور.");
  EXPECT_EQ(fake.tried, std::vector<Started>{waited("grim", {shot(3)})});
}

TEST_F(LinuxScreenshot, ThroughTheDispatcherIntoTheXdgPicturesFolder) {
  fake.env.erase("USERPROFILE");
  fake.env["HOME"] = platform::fromPath(tmp.path);
  const fs::path pictures = tmp.path / "Bilder" / "Bildschirmfotos";
  fake.installed = {"gnome-screenshot", "xdg-user-dir"};
  fake.acts["xdg-user-dir"] = [&](const Command&) { return platform::fromPath(pictures); };
  fake.acts["gnome-screenshot"] = writes("png");
  EXPECT_EQ(runAction(fake.backend(), act("screenshot", "")),
            "خدت سكرين شوت وحفظتها في مجلد الصور.");
  ASSERT_EQ(fake.tried.size(), 2u);
  EXPECT_EQ(fake.tried[0], waited("xdg-user-dir", {"PICTURES"}));
  const auto& args = fake.tried[1].command.args;
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0], "-f");
  // The folder did not exist: it was made.
  EXPECT_EQ(fs::path(args[1]).parent_path(), pictures);
  EXPECT_TRUE(std::regex_match(fs::path(args[1]).filename().string(),
                               std::regex(R"(Yaro-20\d{6}-\d{6}\.png)")))
      << args[1];
  EXPECT_GT(fs::file_size(args[1]), 0u);
}

}  // namespace
}  // namespace yaro
#endif
