#include "desktop/windows/launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>

#include "desktop/dispatcher.h"
#include "desktop/launch_target.h"
#include "platform/desktop.h"
#include "platform/platform.h"
#include "support/desktop_recorder.h"
#include "support/test_env.h"

namespace yaro {
namespace {

namespace fs = std::filesystem;

Started startApps() { return {"runOut", startAppsCommand()}; }
Started shellStart(const std::string& target) { return {"run", shellStartCommand(target)}; }

std::string programsOf(const fs::path& base) {
  return platform::fromPath(base / "Microsoft" / "Windows" / "Start Menu" / "Programs");
}

TEST(LaunchArg, StemIsLowerCasedWithoutAFinalExe) {
  EXPECT_EQ(execStem("CODE.EXE"), "code");
  EXPECT_EQ(execStem("Code.exe"), "code");
  EXPECT_EQ(execStem("calc.exe.exe"), "calc.exe");
  EXPECT_EQ(execStem(".exe"), "");
  EXPECT_EQ(execStem("exe"), "exe");
  EXPECT_EQ(execStem("spotify:"), "spotify:");
  EXPECT_EQ(execStem("WT.EXEC"), "wt.exec");
}

// The four places in order, with the answers of the earlier places taken away one by one.
TEST(LaunchApp, TriesTheFourPlacesInOrder) {
  TempDir tmp;
  const fs::path allUsers = tmp.path / "ProgramData";
  const fs::path programs = fs::path(programsOf(allUsers));
  // The name's shortcut comes first in the walk, so the stem is shown to be tried first.
  touch(programs / "Arts" / platform::toPath("الرسام.lnk"));
  touch(programs / "Tools" / "MSPaint Classic.lnk");
  const std::string stemLnk = platform::fromPath(programs / "Tools" / "MSPaint Classic.lnk");
  const std::string nameLnk =
      platform::fromPath(programs / "Arts" / platform::toPath("الرسام.lnk"));
  const std::string apps =
      R"([{"Name":"Paint","AppID":"Microsoft.MSPaint_8wekyb3d8bbwe!Microsoft.MSPaint"},)"
      R"({"Name":"Photos","AppID":"Microsoft.Windows.Photos_8wekyb3d8bbwe!App"}])";

  struct Case {
    std::string what;
    AppSpec app;
    std::map<std::string, std::string> exes;
    bool startMenu;
    std::string appsJson;
    std::vector<Started> expected;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"a URI scheme is started as it is",
       AppSpec{"الإعدادات", "ms-settings:"},
       {{"ms-settings:", "C:\\x.exe"}},
       true,
       apps,
       {shellStart("ms-settings:")},
       "فتحتلك الإعدادات يا دابيل."},
      {"a well-known program file, passed whole although it holds spaces",
       AppSpec{"Paint", "mspaint.exe"},
       {{"mspaint.exe", "C:\\Program Files\\Paint\\mspaint.exe"}},
       true,
       apps,
       {shellStart("C:\\Program Files\\Paint\\mspaint.exe")},
       "فتحتلك Paint يا دابيل."},
      {"a Start-menu shortcut by the stem before one by the name",
       AppSpec{"الرسام", "MSPAINT.EXE"},
       {},
       true,
       apps,
       {shellStart(stemLnk)},
       "فتحتلك الرسام يا دابيل."},
      {"a Start-menu shortcut by the name",
       AppSpec{"الرسام", "xyz.exe"},
       {},
       true,
       apps,
       {shellStart(nameLnk)},
       "فتحتلك الرسام يا دابيل."},
      {"a packaged application by the stem",
       AppSpec{"Paint", "mspaint.exe"},
       {},
       false,
       apps,
       {startApps(),
        {"run",
         {"explorer.exe",
          {"shell:AppsFolder\\Microsoft.MSPaint_8wekyb3d8bbwe!Microsoft.MSPaint"},
          true}}},
       "فتحتلك Paint يا دابيل."},
      {"a packaged application by the name, after a second list",
       AppSpec{"Photos", "xyz.exe"},
       {},
       false,
       apps,
       {startApps(),
        startApps(),
        {"run",
         {"explorer.exe", {"shell:AppsFolder\\Microsoft.Windows.Photos_8wekyb3d8bbwe!App"}, true}}},
       "فتحتلك Photos يا دابيل."},
      {"nothing found: left to the shell",
       AppSpec{"Xyz", "xyz.exe"},
       {},
       false,
       apps,
       {startApps(), startApps(), shellStart("xyz.exe")},
       "حاولت أفتح Xyz، لو مفتحش يبقى مش متسطب على الجهاز."},
      {"a list that is one object finds nothing",
       AppSpec{"Paint", "mspaint.exe"},
       {},
       false,
       R"({"Name":"Microsoft Paint","AppID":"Microsoft.Paint_8wekyb3d8bbwe!App"})",
       {startApps(), startApps(), shellStart("mspaint.exe")},
       "حاولت أفتح Paint، لو مفتحش يبقى مش متسطب على الجهاز."},
  };
  for (const auto& c : cases) {
    RecordingDesktop rec;
    rec.exes = c.exes;
    if (c.startMenu) rec.env["ProgramData"] = platform::fromPath(allUsers);
    rec.output = [&](const Command&) { return platform::RunOutput{c.appsJson, {}}; };
    EXPECT_EQ(launchApp(rec.backend(), c.app), c.reply) << c.what;
    EXPECT_EQ(rec.started, c.expected) << c.what;
    // A URI scheme is never looked up as a file.
    if (c.app.exec.rfind("ms-settings:", 0) == 0) EXPECT_TRUE(rec.resolved.empty()) << c.what;
  }
}

TEST(LaunchApp, AFailingPowerShellFindsNothing) {
  RecordingDesktop rec;
  rec.output = [](const Command&) {
    return platform::RunOutput{R"([{"Name":"Paint","AppID":"P!App"}])", failure("exit status 1")};
  };
  EXPECT_EQ(launchApp(rec.backend(), AppSpec{"Paint", "mspaint.exe"}),
            "حاولت أفتح Paint، لو مفتحش يبقى مش متسطب على الجهاز.");
  EXPECT_EQ(rec.started.back(), shellStart("mspaint.exe"));
}

TEST(StartApps, OnlyAnArrayOfEntriesIsUsed) {
  struct Case {
    std::string json, needle, id;
  };
  const std::vector<Case> cases = {
      {R"([{"Name":"Calculator","AppID":"Microsoft.WindowsCalculator_8wekyb3d8bbwe!App"}])", "calc",
       "Microsoft.WindowsCalculator_8wekyb3d8bbwe!App"},
      // Name is tried before AppID within an entry, entries in list order.
      {R"([{"Name":"Foo","AppID":"calc.id"},{"Name":"Calc","AppID":"second"}])", "calc", "calc.id"},
      {R"([{"Name":"Spotify","AppID":"SpotifyAB.SpotifyMusic!Spotify","Extra":1}])", "spotify",
       "SpotifyAB.SpotifyMusic!Spotify"},
      // Upper-case needles and names compare lower-cased.
      {R"([{"Name":"WhatsApp","AppID":"5319275A.WhatsAppDesktop!App"}])", "WHATSAPP",
       "5319275A.WhatsAppDesktop!App"},
      // Member names in another case are still read.
      {R"([{"name":"Telegram","appid":"TelegramMessengerLLP.TelegramDesktop!App"}])", "telegram",
       "TelegramMessengerLLP.TelegramDesktop!App"},
      {R"([{"Name":"Camera","AppID":"Microsoft.WindowsCamera!App"}])", "الكاميرا", ""},
      // One entry: PowerShell prints a single object.
      {R"({"Name":"Calculator","AppID":"calc!App"})", "calc", ""},
      // Warning text mixed into the captured output.
      {"WARNING: module not loaded\r\n[{\"Name\":\"Calculator\",\"AppID\":\"calc!App\"}]", "calc",
       ""},
      {R"([{"Name":"Calculator","AppID":"calc!App"}] trailing)", "calc", ""},
      {"", "calc", ""},
      {"null", "calc", ""},
      {"[]", "calc", ""},
      {R"([{"Name":5,"AppID":"calc!App"}])", "calc", ""},
      {R"([1,{"Name":"Calculator","AppID":"calc!App"}])", "calc", ""},
      {R"([null,{"Name":"Calculator","AppID":"calc!App"}])", "calc", "calc!App"},
      {R"([{"Name":null,"AppID":"calc!App"}])", "calc", "calc!App"},
      // A name in a legacy code page (an invalid byte) loses neither itself nor the others.
      {"[{\"Name\":\"Caf\xe9\",\"AppID\":\"cafe!App\"},"
       "{\"Name\":\"\xd9\x81\xd9\x88\xd8\xaa\xd9\x88\xd8\xb4\xd9\x88\xd8\xa8\","
       "\"AppID\":\"Adobe.Photoshop!App\"}]",
       "فوتوشوب", "Adobe.Photoshop!App"},
      {"[{\"Name\":\"Caf\xe9 Bar\",\"AppID\":\"cafe!App\"}]", "bar", "cafe!App"},
      // PowerShell's byte order mark, should it write one.
      {"\xef\xbb\xbf[{\"Name\":\"Calculator\",\"AppID\":\"calc!App\"}]", "calc", "calc!App"},
  };
  for (const auto& c : cases) EXPECT_EQ(matchStartApps(c.json, c.needle), c.id) << c.json;
}

#ifdef _WIN32
// Targets that cmd would otherwise read as commands, variables, escapes or separators.
const std::vector<std::string> kAwkwardTargets = {
    "ms-settings:",
    "C:\\Program Files\\Paint\\mspaint.exe",
    "C:\\R&D|x<y>^(v2),a;b=c.lnk",
    "C:\\100% %PATH%.lnk",
    "C:\\Hi!there!.lnk",
    "",
};

std::string withoutCarriageReturns(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '\r') out += c;
  return out;
}

// The real cmd, with the switches the assistant gives it, hands a program exactly the target
// written for it; quotes and line breaks, which no file name holds, are dropped.
TEST(ShellStart, CmdPassesTheTargetOnAsItStands) {
  const std::string echoArgs = testProgram("yaro_echo_args");
  ScopedEnv path("PATH", platform::fromPath(platform::toPath(echoArgs).parent_path()) + ";" +
                             platform::getEnv("PATH"));
  std::vector<std::pair<std::string, std::string>> cases;
  cases.reserve(kAwkwardTargets.size() + 1);
  for (const auto& t : kAwkwardTargets) cases.emplace_back(t, t);
  cases.emplace_back("a\"b\r\nc", "abc");
  for (const auto& [target, received] : cases) {
    const Command c = shellStartCommand(target);
    ASSERT_EQ(c.program, "cmd");
    // The same command line with the echoing program in place of "start".
    std::vector<std::string> args(c.args.begin(), c.args.end() - 3);
    args.insert(args.end(), {"yaro_echo_args.exe", cmdQuote(target)});
    const auto out = platform::desktopRunOut(c.program, args);
    EXPECT_TRUE(out.status.ok()) << target;
    EXPECT_EQ(withoutCarriageReturns(out.text), "[" + received + "]") << target;
  }
}

// The command starts a program file whose folder's name is full of cmd's metacharacters.
TEST(ShellStart, StartsAProgramFileAtAnAwkwardPath) {
  TempDir tmp;
  const fs::path folder = tmp.path / "R&D (v2) 100% %PATH% !x! a;b=c,d^";
  fs::create_directories(folder);
  const fs::path tool = folder / "tool.exe";
  fs::copy_file(platform::toPath(testProgram("yaro_record_args")), tool);
  const Command c = shellStartCommand(platform::fromPath(tool));
  ASSERT_TRUE(platform::desktopRun(c.program, c.args).ok());
  const fs::path calls = folder / "tool.calls";
  std::string recorded;
  for (int i = 0; i < 600 && recorded.empty(); ++i) {
    std::ifstream in(calls);
    std::getline(in, recorded);
    if (recorded.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The stand-in records beside itself, so a record there is this program having run: with no
  // arguments, the target having been taken whole as the program.
  EXPECT_EQ(nlohmann::json::parse(recorded, nullptr, false), nlohmann::json::array()) << recorded;
}
#endif

class StartMenu : public ::testing::Test {
 protected:
  TempDir tmp;
  fs::path all = tmp.path / "ProgramData";
  fs::path own = tmp.path / "Roaming";
  fs::path allPrograms = fs::path(programsOf(all));
  fs::path ownPrograms = fs::path(programsOf(own));

  void SetUp() override {
    touch(allPrograms / "Accessories" / "Notepad.lnk");
    touch(allPrograms / "Accessories" / "Paint.lnk");
    touch(allPrograms / "Microsoft VS Code" / "Visual Studio Code.lnk");
    touch(allPrograms / "code-notes.txt");
    touch(allPrograms / "vlc.lnk.bak");
    touch(allPrograms / "a" / "tool.lnk");
    touch(allPrograms / "B" / "tool.lnk");
    touch(allPrograms / "Zoom.LNK");
    touch(ownPrograms / "Calculator.lnk");
    touch(ownPrograms / "Accessories" / "Notepad.lnk");
    touch(ownPrograms / "Zeta" / "Zoom.lnk");
  }
  std::vector<std::string> folders() {
    RecordingDesktop rec;
    rec.env["ProgramData"] = platform::fromPath(all);
    rec.env["APPDATA"] = platform::fromPath(own);
    return startMenuFolders(rec.desktop());
  }
  std::string p(const fs::path& path) { return platform::fromPath(path); }
};

TEST_F(StartMenu, AllUsersBeforeTheUsersOwnInByteOrderDepthFirst) {
  const auto f = folders();
  ASSERT_EQ(f, (std::vector<std::string>{p(allPrograms), p(ownPrograms)}));
  struct Case {
    std::string needle, found;
  };
  for (const auto& c : std::vector<Case>{
           {"notepad", p(allPrograms / "Accessories" / "Notepad.lnk")},
           {"NOTEPAD", p(allPrograms / "Accessories" / "Notepad.lnk")},
           // A folder part of the path matches too.
           {"code", p(allPrograms / "Microsoft VS Code" / "Visual Studio Code.lnk")},
           {"calc", p(ownPrograms / "Calculator.lnk")},
           // "B" sorts before "a" in byte order.
           {"tool", p(allPrograms / "B" / "tool.lnk")},
           // Upper-case extensions count; the all-users one wins over the user's own.
           {"zoom", p(allPrograms / "Zoom.LNK")},
           // The fixed part of the path holds the needle: the first shortcut of the walk.
           {"start menu", p(allPrograms / "Accessories" / "Notepad.lnk")},
           {"vlc", ""},
           {"notes", ""},
           {"excel", ""},
       })
    EXPECT_EQ(startMenuMatch(f, c.needle), c.found) << c.needle;
}

TEST_F(StartMenu, MissingVariablesAndFoldersFindNothing) {
  RecordingDesktop rec;
  EXPECT_TRUE(startMenuFolders(rec.desktop()).empty());
  rec.env["APPDATA"] = p(own);
  EXPECT_EQ(startMenuFolders(rec.desktop()), std::vector<std::string>{p(ownPrograms)});
  EXPECT_EQ(startMenuMatch({p(tmp.path / "nowhere"), p(ownPrograms)}, "notepad"),
            p(ownPrograms / "Accessories" / "Notepad.lnk"));
  EXPECT_EQ(startMenuMatch({}, "notepad"), "");
}

#ifndef _WIN32
TEST_F(StartMenu, LinksAreNotFollowedAndLoopsEnd) {
  TempDir outside;
  touch(outside.path / "Secret App.lnk");
  fs::create_directory_symlink(outside.path, allPrograms / "Linked");
  fs::create_directory_symlink(allPrograms, allPrograms / "Accessories" / "Loop");
  fs::create_symlink(outside.path / "Secret App.lnk", allPrograms / "Shortcut To Secret.lnk");
  EXPECT_EQ(startMenuMatch(folders(), "secret app"), "");
  // A link itself is an entry: its own name can match.
  EXPECT_EQ(startMenuMatch(folders(), "shortcut to"), p(allPrograms / "Shortcut To Secret.lnk"));
  EXPECT_EQ(startMenuMatch(folders(), "nothing like this"), "");
}
#endif

}  // namespace
}  // namespace yaro
