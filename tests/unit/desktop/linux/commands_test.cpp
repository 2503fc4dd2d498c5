// The Linux desktop's commands, built without touching the system: the same on every build.
#include "desktop/linux/commands.h"

#include <gtest/gtest.h>

namespace yaro {
namespace {

using Commands = std::vector<Command>;

TEST(LinuxCommands, CounterpartsOfTheWellKnownWindowsPrograms) {
  const Commands terminals = {
      {"x-terminal-emulator", {}}, {"gnome-terminal", {}}, {"konsole", {}}, {"xterm", {}}};
  const Commands settings = {{"gnome-control-center", {}}, {"systemsettings", {}}};
  struct Case {
    std::string exec;
    Commands commands;
  };
  const std::vector<Case> cases = {
      {"chrome.exe", {{"google-chrome", {}}, {"chromium", {}}}},
      {"CHROME.EXE", {{"google-chrome", {}}, {"chromium", {}}}},
      {"msedge.exe", {{"microsoft-edge", {}}}},
      {"notepad.exe", {{"gnome-text-editor", {}}, {"gedit", {}}, {"kate", {}}, {"mousepad", {}}}},
      {"calc.exe", {{"gnome-calculator", {}}, {"kcalc", {}}}},
      {"mspaint.exe", {{"kolourpaint", {}}, {"pinta", {}}}},
      {"explorer.exe", {{"nautilus", {}}, {"dolphin", {}}, {"thunar", {}}, {"nemo", {}}}},
      {"cmd.exe", terminals},
      {"wt.exe", terminals},
      {"PowerShell.exe", terminals},
      {"taskmgr.exe", {{"gnome-system-monitor", {}}, {"plasma-systemmonitor", {}}}},
      {"control.exe", settings},
      {"snippingtool.exe", {{"gnome-screenshot", {"--interactive"}}, {"spectacle", {}}}},
      {"winword.exe", {{"libreoffice", {"--writer"}}}},
      {"excel.exe", {{"libreoffice", {"--calc"}}}},
      {"powerpnt.exe", {{"libreoffice", {"--impress"}}}},
      {"code.exe", {{"code", {}}, {"codium", {}}}},
      {"vlc.exe", {{"vlc", {}}}},
      // Only whole program file names count.
      {"chrome", {}},
      {"photoshop.exe", {}},
      {"vlc.exe.bak", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(knownProgramCommands(c.exec), c.commands) << c.exec;
  EXPECT_EQ(settingsCommands(), settings);
}

TEST(LinuxCommands, SchemesAndDesktopEntries) {
  EXPECT_TRUE(isSettingsScheme("ms-settings:"));
  EXPECT_TRUE(isSettingsScheme("MS-Settings:display"));
  EXPECT_FALSE(isSettingsScheme("spotify:"));
  EXPECT_FALSE(isSettingsScheme("xms-settings:"));
  EXPECT_EQ(schemeCommand("whatsapp:"), (Command{"xdg-open", {"whatsapp:"}}));

  EXPECT_EQ(
      desktopEntryCommands("kde4-kcalc.desktop", "/usr/share/applications/kde4/kcalc.desktop"),
      (Commands{{"gtk-launch", {"kde4-kcalc.desktop"}},
                {"gio", {"launch", "/usr/share/applications/kde4/kcalc.desktop"}}}));
  // An id that GTK's launcher would read as an option goes by its path alone.
  EXPECT_EQ(desktopEntryCommands("--help.desktop", "/a/applications/--help.desktop"),
            (Commands{{"gio", {"launch", "/a/applications/--help.desktop"}}}));
}

TEST(LinuxCommands, OnlyPlainNamesAreStartedAlongPath) {
  for (const char* name : {"photoshop", "code", "libre.office-7_x", "g++"})
    EXPECT_TRUE(isPlainProgramName(name)) << name;
  for (const char* name :
       {"", "-x", "ms-settings:", "/usr/bin/vlc", "../x", "a b", ".", "..", "x;y", "$(id)", "كود"})
    EXPECT_FALSE(isPlainProgramName(name)) << name;
}

}  // namespace
}  // namespace yaro
