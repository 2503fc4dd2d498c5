#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/platform.h"
#include "support/test_env.h"

namespace yaro {
namespace {

namespace fs = std::filesystem;

fs::path rel(const char* backslashed) {
  std::string s = backslashed;
#ifndef _WIN32
  for (auto& c : s)
    if (c == '\\') c = '/';
#endif
  return platform::toPath(s);
}

TEST(ResolveExe, RootsBeforeCandidatesAndFoldersDoNotCount) {
  TempDir tmp;
  const fs::path pf = tmp.path / "pf", pf86 = tmp.path / "pf86", local = tmp.path / "local";
  ScopedEnv a("ProgramFiles", platform::fromPath(pf));
  ScopedEnv b("ProgramFiles(x86)", platform::fromPath(pf86));
  ScopedEnv c("LOCALAPPDATA", platform::fromPath(local));

  EXPECT_EQ(platform::resolveExe("chrome.exe"), "");
  EXPECT_EQ(platform::resolveExe("mspaint.exe"), "");

  // Word in the "root" layout under x86 and the plain layout under ProgramFiles: roots win.
  touch(pf86 / rel("Microsoft Office\\root\\Office16\\WINWORD.EXE"));
  touch(pf / rel("Microsoft Office\\Office16\\WINWORD.EXE"));
  EXPECT_EQ(platform::resolveExe("WinWord.EXE"),
            platform::fromPath(pf / rel("Microsoft Office\\Office16\\WINWORD.EXE")));
  // Under one root the "root" layout comes first.
  touch(pf / rel("Microsoft Office\\root\\Office16\\WINWORD.EXE"));
  EXPECT_EQ(platform::resolveExe("winword.exe"),
            platform::fromPath(pf / rel("Microsoft Office\\root\\Office16\\WINWORD.EXE")));

  // A folder at the candidate path is not a program.
  fs::create_directories(pf / rel("VideoLAN\\VLC\\vlc.exe"));
  touch(local / rel("VideoLAN\\VLC\\vlc.exe"));
  EXPECT_EQ(platform::resolveExe("VLC.EXE"),
            platform::fromPath(local / rel("VideoLAN\\VLC\\vlc.exe")));
}

TEST(ResolveExe, EmptyRootsAreSkipped) {
  TempDir tmp;
  ScopedEnv a("ProgramFiles", platform::fromPath(tmp.path / "pf"));
  ScopedEnv b("ProgramFiles(x86)", "");
  ScopedEnv c("LOCALAPPDATA", platform::fromPath(tmp.path / "local"));
  touch(tmp.path / "local" / rel("Programs\\Microsoft VS Code\\Code.exe"));
  EXPECT_EQ(platform::resolveExe("code.exe"),
            platform::fromPath(tmp.path / "local" / rel("Programs\\Microsoft VS Code\\Code.exe")));
}

TEST(JoinPath, DropsEmptyPartsAndCleans) {
  const char s = platform::kPathSep;
  const std::string sep(1, s);
  EXPECT_EQ(platform::joinPath({"", "Yaro", "Profile"}), "Yaro" + sep + "Profile");
  EXPECT_EQ(platform::joinPath({"a" + sep + sep + "b" + sep, "." + sep + "c"}),
            "a" + sep + "b" + sep + "c");
  EXPECT_EQ(platform::joinPath({"a", "..", "b"}), "b");
  EXPECT_EQ(platform::joinPath({}), "");
}

}  // namespace
}  // namespace yaro

namespace yaro {
namespace {

TEST(SystemTools, LookedForInTheSettingsFolderElseTheSystemFolders) {
  const std::string sys = platform::joinPath({"C:", "Windows", "System32"});
  const std::string win = platform::joinPath({"C:", "Windows"});
  const std::string fake = platform::joinPath({"D:", "fakes"});
  const auto in = [](const std::string& dir, const std::vector<std::string>& rel) {
    std::vector<std::string> out;
    out.reserve(rel.size());
    for (auto& r : rel) out.push_back(platform::joinPath({dir, r}));
    return out;
  };
  const std::string psRel = platform::joinPath({"WindowsPowerShell", "v1.0", "powershell.exe"});
  struct Case {
    std::string program, toolDir;
    std::vector<std::string> candidates;
  };
  for (const auto& c : std::vector<Case>{
           {"cmd", "", in(sys, {"cmd.exe"})},
           {"CMD.EXE", "", in(sys, {"cmd.exe"})},
           {"rundll32.exe", "", in(sys, {"rundll32.exe"})},
           {"rundll32", "", in(sys, {"rundll32.exe"})},
           {"shutdown", "", in(sys, {"shutdown.exe"})},
           {"powershell", "", in(sys, {psRel, "powershell.exe"})},
           {"explorer.exe", "", in(win, {"explorer.exe"})},
           // The setting holds every one of them, explorer too.
           {"explorer.exe", fake, in(fake, {"explorer.exe"})},
           {"cmd", fake, in(fake, {"cmd.exe"})},
           {"powershell", fake, in(fake, {psRel, "powershell.exe"})},
           // Anything else goes along PATH only.
           {"notepad.exe", "", {}},
           {"cmd.com", "", {}},
           {"xcmd", "", {}},
           {"C:\\tools\\cmd.exe", "", {}},
           {"tools/cmd", fake, {}},
           {"", "", {}},
       })
    EXPECT_EQ(platform::systemToolCandidates(c.program, c.toolDir, sys, win), c.candidates)
        << c.program << " / " << c.toolDir;
  // Unknown system folders give nothing to look at.
  EXPECT_TRUE(platform::systemToolCandidates("cmd", "", "", win).empty());
  EXPECT_TRUE(platform::systemToolCandidates("explorer", "", sys, "").empty());
}

}  // namespace
}  // namespace yaro
