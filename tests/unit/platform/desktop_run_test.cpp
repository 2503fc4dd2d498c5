// The desktop seam of the platform: Windows starts its children hidden. (The Linux back end
// has its own tests.)
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "desktop/windows/commands.h"
#include "platform/desktop.h"
#include "platform/platform.h"
#ifdef _WIN32
#include "platform/windows/process.h"
#endif
#include "support/test_env.h"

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
// The tool folder the settings hand the platform, for one test; "" again after it.
struct ScopedToolDir {
  explicit ScopedToolDir(const std::string& dir) { platform::useSystemToolDir(dir); }
  ~ScopedToolDir() { platform::useSystemToolDir(""); }
  ScopedToolDir(const ScopedToolDir&) = delete;
  ScopedToolDir& operator=(const ScopedToolDir&) = delete;
};

std::string waitForReport(const fs::path& report) {
  for (int i = 0; i < 600 && readFile(report).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return readFile(report);
}

// The report's first line (show state, error mode, inheritance) and its named lines.
struct Report {
  std::string first;
  std::map<std::string, std::string> named;
};

Report parseReport(const std::string& text) {
  Report r;
  std::istringstream in(text);
  std::getline(in, r.first);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) r.named[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return r;
}

std::string systemFolder(UINT (*get)(LPWSTR, UINT));
UINT sysDir(LPWSTR b, UINT n);
bool sameFile(const std::string& a, const std::string& b);

// The assistant's own error mode, and an inheritable handle such as a client socket or
// another child's pipe, while children start: neither reaches them.
TEST(DesktopRun, ChildrenGetTheirShowStateButNoOtherHandleNorTheErrorMode) {
  TempDir tmp;
  const fs::path report = tmp.path / "run.txt";
  const std::string probeName = "probe-" + std::to_string(GetCurrentProcessId()) + ".txt";
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  const HANDLE probe =
      CreateFileW((tmp.path / probeName).wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa,
                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(probe, INVALID_HANDLE_VALUE);
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  ScopedEnv env("YARO_STARTUP_REPORT", platform::fromPath(report));
  ScopedEnv handle("YARO_PROBE_HANDLE",
                   std::to_string(reinterpret_cast<unsigned long long>(probe)));
  ScopedEnv file("YARO_PROBE_FILE", probeName);
  const std::string child = testProgram("yaro_child_report");

  // Console tools hidden, window programs in their own first show state; each of them in the
  // system folder, never the assistant's own, and told not to look for programs there.
  const std::string system = systemFolder(sysDir);
  const auto check = [&](const std::string& text, const std::string& first) {
    Report r = parseReport(text);
    EXPECT_EQ(r.first, first);
    EXPECT_TRUE(sameFile(r.named["cwd"], system)) << r.named["cwd"];
    EXPECT_EQ(r.named["nocwd"], "1");
  };
  EXPECT_TRUE(platform::desktopRun(child, {}).ok());
  check(waitForReport(report), "flags=1 show=0 errormode=0 inherited=no");
  fs::remove(report);
  EXPECT_TRUE(platform::desktopRunShown(child, {}).ok());
  check(waitForReport(report), "flags=0 show=0 errormode=0 inherited=no");
  fs::remove(report);
  const auto out = platform::desktopRunOut(child, {});
  EXPECT_TRUE(out.status.ok());
  EXPECT_EQ(out.text, "reported");
  check(readFile(report), "flags=1 show=0 errormode=0 inherited=no");

  SetErrorMode(oldMode);
  CloseHandle(probe);
}

// A program of the same name in the assistant's current folder (a download next to the .exe) is
// never what the shell's "start" runs: the one along PATH is.
TEST(DesktopRun, APlantedProgramInTheAssistantsFolderIsNeverStarted) {
  TempDir planted, installed, out;
  const fs::path report = out.path / "vlc.txt";
  for (const auto* dir : {&planted, &installed})
    fs::copy_file(platform::toPath(testProgram("yaro_child_report")), dir->path / "vlc.exe");
  ScopedEnv env("YARO_STARTUP_REPORT", platform::fromPath(report));
  ScopedEnv path("PATH", platform::fromPath(installed.path) + ";" + platform::getEnv("PATH"));
  const fs::path before = fs::current_path();
  fs::current_path(planted.path);
  const Command start = shellStartCommand("vlc.exe");
  const Status s = platform::desktopRun(start.program, start.args);
  fs::current_path(before);
  ASSERT_TRUE(s.ok()) << s.error();
  Report r = parseReport(waitForReport(report));
  EXPECT_TRUE(sameFile(r.named["exe"], platform::fromPath(installed.path / "vlc.exe")))
      << r.named["exe"];
}

// What the user asks to open is asked to show itself normal and activated, whether the shell's
// "start" opens it or the assistant hands it to the shell itself; the foreground right, where
// the assistant holds one, is passed on first (wine enforces no foreground rule, so only the
// show state can be seen here).
TEST(DesktopRun, WhatTheUserOpensIsShownActivated) {
  TempDir dir;
  const fs::path program = dir.path / "opened.exe";
  fs::copy_file(platform::toPath(testProgram("yaro_child_report")), program);
  const fs::path report = dir.path / "opened.txt";
  ScopedEnv env("YARO_STARTUP_REPORT", platform::fromPath(report));
  ScopedEnv path("PATH", platform::fromPath(dir.path) + ";" + platform::getEnv("PATH"));
  const std::string normal = "flags=1 show=" + std::to_string(SW_SHOWNORMAL) + " ";
  const Command start = shellStartCommand("opened.exe");
  ASSERT_TRUE(platform::desktopRun(start.program, start.args).ok());
  EXPECT_EQ(parseReport(waitForReport(report)).first.rfind(normal, 0), 0u) << readFile(report);
  fs::remove(report);
  ASSERT_TRUE(platform::shellOpen(platform::fromPath(program)).ok());
  EXPECT_EQ(parseReport(waitForReport(report)).first.rfind(normal, 0), 0u) << readFile(report);
}

// A child that never ends, and a grandchild it left holding the pipe, are both ended at the
// deadline, and the run fails instead of waiting for ever.
TEST(DesktopRun, AReadChildAndWhatItStartedEndAtTheDeadline) {
  const auto run =
      platform::runOutWithin(testProgram("yaro_hang"), {}, std::chrono::milliseconds(1500));
  EXPECT_FALSE(run.status.ok());
  const std::string mark = "grandchild ";
  ASSERT_EQ(run.text.rfind(mark, 0), 0u) << run.text;
  const DWORD pid = static_cast<DWORD>(std::stoul(run.text.substr(mark.size())));
  const HANDLE grandchild = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (grandchild) {  // already gone and reaped is fine too
    EXPECT_EQ(WaitForSingleObject(grandchild, 60000), WAIT_OBJECT_0);
    CloseHandle(grandchild);
  }
}

// The assistant's own error mode keeps critical-error boxes away but leaves crash reporting
// on, so a program the shell opens (which inherits it) still reaches Windows Error Reporting.
TEST(DesktopRun, TheAssistantsErrorModeLeavesCrashReportingOn) {
  const UINT old = GetErrorMode();
  platform::installCrashHandler();
  EXPECT_EQ(GetErrorMode(), static_cast<UINT>(SEM_FAILCRITICALERRORS));
  SetErrorMode(old);
}

std::string systemFolder(UINT (*get)(LPWSTR, UINT)) {
  wchar_t buf[MAX_PATH + 1];
  const UINT n = get(buf, MAX_PATH + 1);
  return platform::fromPath(fs::path(std::wstring(buf, n)));
}
UINT sysDir(LPWSTR b, UINT n) { return GetSystemDirectoryW(b, n); }
UINT winDir(LPWSTR b, UINT n) { return GetWindowsDirectoryW(b, n); }

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(platform::toPath(a), platform::toPath(b), ec);
}

TEST(DesktopRun, SystemToolsComeFromTheSystemFoldersBeforePath) {
  // An earlier PATH entry with tools of the same names does not shadow the system's.
  TempDir shadow;
  for (const char* tool : {"cmd.exe", "rundll32.exe", "explorer.exe"})
    fs::copy_file(platform::toPath(testProgram("yaro_echo_args")), shadow.path / tool);
  ScopedEnv path("PATH", platform::fromPath(shadow.path) + ";" + platform::getEnv("PATH"));
  ScopedToolDir unset("");
  const std::string sys = systemFolder(sysDir);
  EXPECT_TRUE(sameFile(platform::findProgram("cmd"), sys + "\\cmd.exe"));
  EXPECT_TRUE(sameFile(platform::findProgram("rundll32.exe"), sys + "\\rundll32.exe"));
  EXPECT_TRUE(
      sameFile(platform::findProgram("explorer.exe"), systemFolder(winDir) + "\\explorer.exe"));
  // A program that is no system tool is still found along PATH.
  ScopedEnv path2("PATH", platform::fromPath(shadow.path));
  fs::copy_file(platform::toPath(testProgram("yaro_echo_args")), shadow.path / "yaro-tool.exe");
  EXPECT_TRUE(sameFile(platform::findProgram("yaro-tool"),
                       platform::fromPath(shadow.path / "yaro-tool.exe")));

  // The real cmd takes the target written for it literally.
  const auto echoed = platform::desktopRunOut(
      "cmd", {"/d", "/e:on", "/v:off", "/c", "echo", cmdQuote("R&D|(v2)^ 100%PATH%!x!")});
  EXPECT_TRUE(echoed.status.ok());
  EXPECT_EQ(echoed.text, "\"R&D|(v2)^ 100%PATH%!x!\"");
}

TEST(DesktopRun, TheSettingsFolderHoldsStandInsForTheSystemTools) {
  TempDir fakes;
  for (const char* tool : {"cmd.exe", "powershell.exe", "shutdown.exe", "explorer.exe"})
    fs::copy_file(platform::toPath(testProgram("yaro_echo_args")), fakes.path / tool);
  // The variable alone moves nothing: only the settings read it, and hand it over.
  {
    ScopedEnv variable("YARO_SYSTEM_DIR", platform::fromPath(fakes.path));
    EXPECT_TRUE(sameFile(platform::findProgram("cmd"), systemFolder(sysDir) + "\\cmd.exe"));
  }
  ScopedToolDir dir(platform::fromPath(fakes.path));
  EXPECT_TRUE(sameFile(platform::findProgram("cmd"), platform::fromPath(fakes.path / "cmd.exe")));
  const auto lines = [](const platform::RunOutput& r) {
    std::string got;
    for (char c : r.text)
      if (c != '\r') got += c;
    return got;
  };
  EXPECT_EQ(lines(platform::desktopRunOut("powershell", {"-Command", "a b"})), "[-Command]\n[a b]");
  EXPECT_EQ(lines(platform::desktopRunOut("shutdown.exe", {"/s", "/t", "0"})), "[/s]\n[/t]\n[0]");
  // cmd's arguments reach it as written: here split again by the stand-in's own splitter.
  EXPECT_EQ(lines(platform::desktopRunOut("cmd", {"/d", "/c", "start", "\"\"", "\"a b&c\""})),
            "[/d]\n[/c]\n[start]\n[]\n[a b&c]");
  // Not there: PATH decides, as for any program.
  EXPECT_TRUE(sameFile(platform::findProgram("rundll32"), systemFolder(sysDir) + "\\rundll32.exe"));
}

// Wine follows the registry's User Shell Folders for the known folders, as Windows does for a
// Pictures folder moved into OneDrive.
TEST(KnownFolders, FollowTheUsersShellFolders) {
  TempDir moved;
  const std::string target = platform::fromPath(moved.path / "OneDrive" / "Pictures");
  fs::create_directories(platform::toPath(target));
  HKEY key = nullptr;
  ASSERT_EQ(
      RegOpenKeyExW(HKEY_CURRENT_USER,
                    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                    0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key),
      ERROR_SUCCESS);
  wchar_t old[1024];
  DWORD oldSize = sizeof old, oldType = 0;
  const bool hadOld = RegQueryValueExW(key, L"My Pictures", nullptr, &oldType,
                                       reinterpret_cast<BYTE*>(old), &oldSize) == ERROR_SUCCESS;
  const std::wstring value = platform::toPath(target).wstring();
  RegSetValueExW(key, L"My Pictures", 0, REG_EXPAND_SZ,
                 reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  const std::string pictures = platform::knownFolder("pictures");
  if (hadOld)
    RegSetValueExW(key, L"My Pictures", 0, oldType, reinterpret_cast<const BYTE*>(old), oldSize);
  else
    RegDeleteValueW(key, L"My Pictures");
  RegCloseKey(key);
  EXPECT_TRUE(sameFile(pictures, target)) << pictures;
  EXPECT_NE(platform::knownFolder("documents"), "");
  EXPECT_EQ(platform::knownFolder("music"), "");
}

#endif

}  // namespace
}  // namespace yaro
