// The Linux launcher's four places over a temporary tree of data folders with desktop entries.
#ifndef _WIN32
#include "desktop/linux/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "desktop/dispatcher.h"
#include "desktop/linux/desktop_entries.h"
#include "desktop/linux/xdg_dirs.h"
#include "support/linux_desktop_fakes.h"
#include "support/test_env.h"

namespace yaro {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string entry(const std::string& name, const std::string& extra = "") {
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true\n" + extra;
}

TEST(DesktopEntryText, OnlyTheDesktopEntryGroupCounts) {
  struct Case {
    std::string what, text;
    bool application, shown;
    std::string name, tryExec;
  };
  const std::vector<Case> cases = {
      {"plain", entry("Calculator"), true, true, "Calculator", ""},
      {"comments, blanks, spaces around =, CRLF",
       "# made by hand\r\n\r\n[Desktop Entry]\r\nType = Application\r\nName = Text Editor \r\n",
       true, true, "Text Editor", ""},
      {"localised names are not the name",
       "[Desktop Entry]\nName[ar]=الحاسبة\nName=Calculator\nType=Application\n", true, true,
       "Calculator", ""},
      {"escapes", "[Desktop Entry]\nType=Application\nName=A\\sB\\\\C\\tD\\q\n", true, true,
       "A B\\C\tD\\q", ""},
      {"a later group's keys are not the entry's",
       "[Desktop Entry]\nType=Application\nName=Files\n[Desktop Action new]\nName=New Window\n"
       "NoDisplay=true\n",
       true, true, "Files", ""},
      {"the group after another one",
       "[Other]\nName=Wrong\nType=Link\n[Desktop Entry]\nType=Application\nName=Right\n", true,
       true, "Right", ""},
      {"hidden (deleted)", entry("Old", "Hidden=true\n"), true, false, "Old", ""},
      {"kept off the menus", entry("Helper", "NoDisplay=true\n"), true, false, "Helper", ""},
      {"NoDisplay=false", entry("Shown", "NoDisplay=false\n"), true, true, "Shown", ""},
      {"try-exec", entry("Gimp", "TryExec=gimp-2.10\n"), true, true, "Gimp", "gimp-2.10"},
      {"a link is no application", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://x\n", false,
       true, "Site", ""},
      {"no type", "[Desktop Entry]\nName=Nothing\n", false, true, "Nothing", ""},
      {"no group", "Type=Application\nName=Loose\n", false, true, "", ""},
      {"empty", "", false, true, "", ""},
      {"binary",
       "\x7f"
       "ELF\0\x01\x02[Desktop Entry\n=\n"s,
       false, true, "", ""},
      {"lines without =", "[Desktop Entry]\nType=Application\nName\n=\nName=Ok\n", true, true, "Ok",
       ""},
  };
  for (const auto& c : cases) {
    const DesktopEntry e = parseDesktopEntry(c.text);
    EXPECT_EQ(e.application, c.application) << c.what;
    EXPECT_EQ(e.shown, c.shown) << c.what;
    EXPECT_EQ(e.name, c.name) << c.what;
    EXPECT_EQ(e.tryExec, c.tryExec) << c.what;
  }
}

TEST(ApplicationFolders, DataFoldersInOrderWithTheirDefaults) {
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> folders;
  };
  const std::vector<Case> cases = {
      {{{"HOME", "/h"}},
       {"/h/.local/share/applications", "/usr/local/share/applications",
        "/usr/share/applications"}},
      {{{"USERPROFILE", "/p"}, {"HOME", "/h"}, {"XDG_DATA_DIRS", "/a:/b/"}},
       {"/p/.local/share/applications", "/a/applications", "/b/applications"}},
      // Relative paths are not data folders; repeated ones are walked once.
      {{{"HOME", "/h"},
        {"XDG_DATA_HOME", "rel/share"},
        {"XDG_DATA_DIRS", "/x:rel:/h/.local/share::/x/"}},
       {"/h/.local/share/applications", "/x/applications"}},
      {{{"XDG_DATA_HOME", "/d"}, {"XDG_DATA_DIRS", "/e"}}, {"/d/applications", "/e/applications"}},
      // No home and nothing set: the system's folders only.
      {{}, {"/usr/local/share/applications", "/usr/share/applications"}},
  };
  for (const auto& c : cases) {
    FakeLinuxDesktop fake;
    fake.env = c.env;
    EXPECT_EQ(applicationFolders(fake.desktop()), c.folders);
  }
}

class LinuxLauncher : public ::testing::Test {
 protected:
  TempDir tmp;
  FakeLinuxDesktop fake;
  fs::path user = tmp.path / "user" / "applications";
  fs::path sys1 = tmp.path / "sys1" / "applications";
  fs::path sys2 = tmp.path / "sys2" / "applications";

  void SetUp() override {
    fake.env["HOME"] = platform::fromPath(tmp.path / "home");
    fake.env["XDG_DATA_HOME"] = platform::fromPath(tmp.path / "user");
    fake.env["XDG_DATA_DIRS"] = platform::fromPath(tmp.path / "sys1") +
                                ":relative/share:" + platform::fromPath(tmp.path / "sys2");
    writeFile(user / "zz-no-group.desktop", "Name=Calc Loose\n");
    writeFile(user / "org.example.Studio.desktop", entry("Pixel Studio"));
    writeFile(user / "notes.txt", entry("Calc Notes"));
    writeFile(sys1 / "calc-old.desktop", entry("Calc Old", "Hidden=true\n"));
    writeFile(sys1 / "calc-helper.desktop", entry("Helper", "NoDisplay=true\n"));
    writeFile(sys1 / "calc-web.desktop", "[Desktop Entry]\nType=Link\nName=Calc Web\n");
    writeFile(sys1 / "kde" / "kalk.desktop", entry("KCalc"));
    writeFile(sys2 / "org.gnome.Calculator.desktop", entry("Calculator"));
    writeFile(sys2 / "org.gnome.TextEditor.desktop", entry("Text Editor"));
  }
  std::string path(const fs::path& p) { return platform::fromPath(p); }
  std::string launch(const AppSpec& app) { return launchApp(fake.backend(), app); }
};

TEST_F(LinuxLauncher, TriesTheFourPlacesInOrder) {
  const std::string kalk = path(sys1 / "kde" / "kalk.desktop");
  const std::string studio = path(user / "org.example.Studio.desktop");
  struct Case {
    std::string what;
    AppSpec app;
    std::set<std::string> installed;
    std::vector<Started> tried;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"the settings scheme opens the desktop's settings",
       AppSpec{"الإعدادات", "ms-settings:"},
       {"gnome-control-center", "systemsettings"},
       {ran("gnome-control-center")},
       "فتحتلك الإعدادات يا دابيل."},
      {"KDE's settings without GNOME's",
       AppSpec{"Settings", "ms-settings:"},
       {"systemsettings"},
       {ran("gnome-control-center"), ran("systemsettings")},
       "فتحتلك Settings يا دابيل."},
      {"no settings program: the later places, then only tried",
       AppSpec{"الإعدادات", "ms-settings:"},
       {"gtk-launch"},
       {ran("gnome-control-center"), ran("systemsettings")},
       "حاولت أفتح الإعدادات، لو مفتحش يبقى مش متسطب على الجهاز."},
      {"another scheme is left to its handler, as it is",
       AppSpec{"سبوتيفاي", "spotify:"},
       {"xdg-open"},
       {ran("xdg-open", {"spotify:"})},
       "فتحتلك سبوتيفاي يا دابيل."},
      {"a known program's first installed counterpart",
       AppSpec{"Chrome", "CHROME.EXE"},
       {"chromium", "gtk-launch"},
       {ran("google-chrome"), ran("chromium")},
       "فتحتلك Chrome يا دابيل."},
      {"with its arguments",
       AppSpec{"وورد", "winword.exe"},
       {"libreoffice"},
       {ran("libreoffice", {"--writer"})},
       "فتحتلك وورد يا دابيل."},
      {"a desktop entry by the stem: hidden, helper and link entries passed over, a sub-folder's "
       "entry by its id",
       AppSpec{"الحاسبة", "calc.exe"},
       {"gtk-launch", "gio"},
       {ran("gnome-calculator"), ran("kcalc"), ran("gtk-launch", {"kde-kalk.desktop"})},
       "فتحتلك الحاسبة يا دابيل."},
      {"GIO's launcher by path without GTK's",
       AppSpec{"الحاسبة", "calc.exe"},
       {"gio"},
       {ran("gnome-calculator"), ran("kcalc"), ran("gtk-launch", {"kde-kalk.desktop"}),
        ran("gio", {"launch", kalk})},
       "فتحتلك الحاسبة يا دابيل."},
      {"a desktop entry by the Name line, after the stem found nothing",
       AppSpec{"Pixel", "xyz.exe"},
       {"gtk-launch"},
       {ran("gtk-launch", {"org.example.Studio.desktop"})},
       "فتحتلك Pixel يا دابيل."},
      {"the user's entries come before the system's",
       AppSpec{"Studio", "studio.exe"},
       {"gtk-launch"},
       {ran("gtk-launch", {"org.example.Studio.desktop"})},
       "فتحتلك Studio يا دابيل."},
      {"an entry found but no launcher: the name along PATH",
       AppSpec{"Pixel", "xyz.exe"},
       {},
       {ran("gtk-launch", {"org.example.Studio.desktop"}), ran("gio", {"launch", studio}),
        ran("xyz")},
       "حاولت أفتح Pixel، لو مفتحش يبقى مش متسطب على الجهاز."},
      {"nothing found: the stem along PATH",
       AppSpec{"فوتوشوب", "photoshop.exe"},
       {"gtk-launch", "gio", "photoshop"},
       {ran("photoshop")},
       "حاولت أفتح فوتوشوب، لو مفتحش يبقى مش متسطب على الجهاز."},
      {"a name that is no program name is not started",
       AppSpec{"qq", "../../bin/sh.exe"},
       {"gtk-launch"},
       {},
       "حاولت أفتح qq، لو مفتحش يبقى مش متسطب على الجهاز."},
      {"the program file name said as the name",
       AppSpec{"vlc.exe", "vlc.exe"},
       {"vlc"},
       {ran("vlc")},
       "فتحتلك vlc.exe يا دابيل."},
  };
  for (const auto& c : cases) {
    fake.tried.clear();
    fake.installed = c.installed;
    EXPECT_EQ(launch(c.app), c.reply) << c.what;
    EXPECT_EQ(fake.tried, c.tried) << c.what;
  }
}

TEST_F(LinuxLauncher, TheDispatcherRoutesAppsHere) {
  fake.installed = {"kate"};
  EXPECT_EQ(runAction(fake.backend(), {ActionKind::app, "", AppSpec{"المفكرة", "notepad.exe"}}),
            "فتحتلك المفكرة يا دابيل.");
  EXPECT_EQ(fake.tried,
            (std::vector<Started>{ran("gnome-text-editor"), ran("gedit"), ran("kate")}));
}

TEST_F(LinuxLauncher, TryExecMustBeInstalled) {
  writeFile(sys1 / "a-gimp.desktop", entry("GIMP", "TryExec=gimp-2.10\n"));
  writeFile(sys1 / "b-gimp.desktop", entry("GIMP Relative", "TryExec=bin/gimp\n"));
  writeFile(sys2 / "gimp.desktop", entry("GIMP Last"));
  fake.installed = {"gtk-launch"};
  launch({"GIMP", "gimp.exe"});
  EXPECT_EQ(fake.tried.back(), ran("gtk-launch", {"gimp.desktop"}));
  fake.installed.insert("gimp-2.10");
  fake.tried.clear();
  launch({"GIMP", "gimp.exe"});
  EXPECT_EQ(fake.tried.back(), ran("gtk-launch", {"a-gimp.desktop"}));
}

TEST_F(LinuxLauncher, BadEntriesArePassedOverAndTheWalkGoesOn) {
  const fs::path bad = tmp.path / "bad" / "applications";
  fake.env["XDG_DATA_HOME"] = platform::fromPath(tmp.path / "bad");
  // In byte order, each of these comes before the good entry at the end.
  fs::create_directories(bad);
  // (The superuser reads every file: there the entry cannot be made unreadable.)
  if (::geteuid() != 0) {
    writeFile(bad / "a-unreadable.desktop", entry("Target"));
    ::chmod(platform::fromPath(bad / "a-unreadable.desktop").c_str(), 0);
  }
  fs::create_symlink("b-loop.desktop", bad / "b-loop.desktop");
  fs::create_symlink(bad / "missing.desktop", bad / "c-dangling.desktop");
  ASSERT_EQ(::mkfifo(platform::fromPath(bad / "d-pipe.desktop").c_str(), 0600), 0);
  fs::create_directory_symlink(bad, bad / "e-self-loop");
  fs::create_directory(bad / "f-folder.desktop");
  fs::create_symlink("/dev/zero", bad / "g-zero.desktop");
  // Past the read limit the entry's keys are never reached.
  writeFile(bad / "h-huge.desktop",
            "# " + std::string(std::size_t{70} * 1024, 'x') + "\n" + entry("Target"));
  writeFile(bad / "i-garbage.desktop", "\0\xff\xfe[Desktop Entry]\0Name=Target"s);
  fs::create_symlink(tmp.path / "elsewhere" / "linked.desktop", bad / "j-linked.desktop");
  writeFile(tmp.path / "elsewhere" / "linked.desktop", entry("Not Me"));
  writeFile(bad / "zz-good.desktop", entry("Target"));

  fake.installed = {"gtk-launch"};
  EXPECT_EQ(launch({"Target", "target.exe"}), "فتحتلك Target يا دابيل.");
  EXPECT_EQ(fake.tried, std::vector<Started>{ran("gtk-launch", {"zz-good.desktop"})});

  // A linked entry is read through its link.
  fake.tried.clear();
  launch({"not me", "nothing.exe"});
  EXPECT_EQ(fake.tried, std::vector<Started>{ran("gtk-launch", {"j-linked.desktop"})});

  // The loop of linked folders is not followed.
  EXPECT_EQ(desktopEntryMatch(fake.desktop(), {platform::fromPath(bad)}, "nowhere").path, "");
  EXPECT_EQ(desktopEntryMatch(fake.desktop(), {platform::fromPath(bad)}, "").path, "");
}

TEST_F(LinuxLauncher, AnIdThatReadsAsAnOptionGoesByPath) {
  writeFile(user / "--version.desktop", entry("Versions"));
  fake.installed = {"gtk-launch", "gio"};
  launch({"versions", "qq.exe"});
  EXPECT_EQ(fake.tried, std::vector<Started>{ran(
                            "gio", {"launch", platform::fromPath(user / "--version.desktop")})});
}

TEST_F(LinuxLauncher, MissingVariablesFallBack) {
  // No XDG variables: the home's data folder, then the system's (not looked into here: the
  // home's entry matches first).
  fake.env.erase("XDG_DATA_HOME");
  fake.env.erase("XDG_DATA_DIRS");
  writeFile(tmp.path / "home" / ".local" / "share" / "applications" / "yaro-test-only.desktop",
            entry("Yaro Test Only"));
  fake.installed = {"gtk-launch"};
  EXPECT_EQ(launch({"x", "yaro-test-only.exe"}), "فتحتلك x يا دابيل.");
  EXPECT_EQ(fake.tried, std::vector<Started>{ran("gtk-launch", {"yaro-test-only.desktop"})});

  // No home at all: the known programs still start.
  fake.env.clear();
  fake.env["XDG_DATA_DIRS"] = platform::fromPath(tmp.path / "sys2");
  fake.tried.clear();
  fake.installed = {"gtk-launch", "kcalc"};
  EXPECT_EQ(launch({"Calc", "calc.exe"}), "فتحتلك Calc يا دابيل.");
  EXPECT_EQ(fake.tried, (std::vector<Started>{ran("gnome-calculator"), ran("kcalc")}));
  fake.tried.clear();
  fake.installed = {"gtk-launch"};
  EXPECT_EQ(launch({"Calc", "calc.exe"}), "فتحتلك Calc يا دابيل.");
  EXPECT_EQ(fake.tried.back(), ran("gtk-launch", {"org.gnome.Calculator.desktop"}));
}

}  // namespace
}  // namespace yaro
#endif
