#include "desktop/file_lookup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "desktop/dispatcher.h"
#include "platform/platform.h"
#include "support/action_names.h"
#include "support/desktop_recorder.h"
#include "support/test_env.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/fsuid.h>
#include <unistd.h>
#endif

namespace yaro {
namespace {

namespace fs = std::filesystem;

class FileLookup : public ::testing::Test {
 protected:
  TempDir tmp;
  fs::path home = tmp.path / "home";
  std::vector<std::string> roots() { return fileSearchRoots(platform::fromPath(home)); }
  std::string p(const std::string& rel) {
    return platform::fromPath((home / platform::toPath(rel)).make_preferred());
  }
  std::string find(const std::string& q) { return findFile(q, roots()); }
};

TEST_F(FileLookup, RootsAndFoldersOfTheProfile) {
  const std::string h = platform::fromPath(home);
  EXPECT_EQ(roots(), (std::vector<std::string>{p("Desktop"), p("Documents"), p("Downloads"),
                                               p("Pictures")}));
  EXPECT_EQ(userFolder("desktop", h), p("Desktop"));
  EXPECT_EQ(userFolder("pictures", h), p("Pictures"));
  EXPECT_EQ(userFolder("music", h), h);
  EXPECT_EQ(userFolder("Desktop", h), h);
  EXPECT_TRUE(fileSearchRoots("").empty());
  EXPECT_EQ(userFolder("desktop", ""), "");

  // The shell's known folders win where it names one; the profile's fill the rest.
  const KnownFolders known = [](const std::string& kind) {
    return kind == "pictures" ? std::string("/od/Pictures") : std::string();
  };
  EXPECT_EQ(fileSearchRoots(h, known), (std::vector<std::string>{p("Desktop"), p("Documents"),
                                                                 p("Downloads"), "/od/Pictures"}));
  EXPECT_EQ(fileSearchRoots("", known), std::vector<std::string>{"/od/Pictures"});
  EXPECT_EQ(userFolder("pictures", "", known), "/od/Pictures");
  EXPECT_EQ(userFolder("music", h, known), h);
}

TEST_F(FileLookup, WalksEachRootDepthFirstInByteOrder) {
  touch(home / "Desktop" / "c report.txt");
  touch(home / "Desktop" / "a report.txt");
  touch(home / "Desktop" / "B report.txt");
  EXPECT_EQ(find("report"), p("Desktop/B report.txt"));

  // A folder's contents follow the folder at once, before a later file of the same level.
  touch(home / "Documents" / "a" / "deep" / "plan-2024.xlsx");
  touch(home / "Documents" / "b-plan.docx");
  EXPECT_EQ(find("plan"), p("Documents/a/deep/plan-2024.xlsx"));
  touch(home / "Documents" / "z" / "budget.txt");
  touch(home / "Documents" / "c-budget.txt");
  EXPECT_EQ(find("budget"), p("Documents/c-budget.txt"));

  // Roots in order: Desktop, Documents, Downloads, Pictures; a missing one is passed over.
  touch(home / "Pictures" / "cv.pdf");
  touch(home / "Downloads" / "cv-old.pdf");
  EXPECT_EQ(find("cv"), p("Downloads/cv-old.pdf"));
  EXPECT_EQ(find("nothing"), "");
}

TEST_F(FileLookup, FoldersNeverMatchButTheirFilesDo) {
  touch(home / "Desktop" / "report folder" / "notes.txt");
  EXPECT_EQ(find("report"), "");
  touch(home / "Desktop" / "report folder" / "z report.txt");
  EXPECT_EQ(find("report"), p("Desktop/report folder/z report.txt"));
}

TEST_F(FileLookup, NamesAreOnlyLowerCased) {
  touch(home / "Desktop" / "Quarterly REPORT.PDF");
  touch(home / "Desktop" / platform::toPath("التقرير النهائي.docx"));
  touch(home / "Desktop" / platform::toPath("تقرير السنة.txt"));
  touch(home / "Desktop" / "two  spaces.txt");
  EXPECT_EQ(find("quarterly report"), p("Desktop/Quarterly REPORT.PDF"));
  EXPECT_EQ(find("QUARTERLY"), p("Desktop/Quarterly REPORT.PDF"));
  EXPECT_EQ(find("التقرير"), p("Desktop/التقرير النهائي.docx"));
  // Normalised queries: a dot became a space, a taa marbuta became haa.
  EXPECT_EQ(find("report pdf"), "");
  EXPECT_EQ(find("تقرير السنه"), "");
  EXPECT_EQ(find("two  spaces"), p("Desktop/two  spaces.txt"));
  EXPECT_EQ(find("two spaces"), "");
#ifndef _WIN32
  touch(home / "Desktop" / "Tom & Jerry's \"list\".txt");  // no quotes in Windows names
  EXPECT_EQ(find("tom & jerry's \"list\""), p("Desktop/Tom & Jerry's \"list\".txt"));
#endif
}

// The budget counts every readable entry, the roots and folders included.
TEST_F(FileLookup, TheBudgetIsSharedByAllRoots) {
  fs::create_directories(home / "Desktop" / "sub");  // 2 entries: the root and "sub"
  for (int i = 0; i < 5997; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%04d", i);
    std::ofstream(home / "Desktop" / "sub" / name) << "";
  }
  touch(home / "Desktop" / "zz-report.txt");  // entry 6000
  touch(home / "Documents" / "report.txt");
  EXPECT_EQ(find("report"), p("Desktop/zz-report.txt"));
  EXPECT_EQ(find("f5996"), p("Desktop/sub/f5996"));

  std::ofstream(home / "Desktop" / "sub" / "f5997") << "";  // zz-report is now entry 6001
  EXPECT_EQ(find("report"), "");  // and Documents stops at its first entry
  EXPECT_EQ(find("report.txt"), "");
  EXPECT_EQ(findFile("report", roots(), 6001), p("Desktop/zz-report.txt"));
  EXPECT_EQ(findFile("report", {p("Documents")}, 1), "");
  EXPECT_EQ(findFile("report", {p("Documents")}, 2), p("Documents/report.txt"));
}

#ifndef _WIN32
TEST_F(FileLookup, LinksAreNotFollowed) {
  TempDir outside;
  touch(outside.path / "secret-report.txt");
  fs::create_directories(home / "Desktop");
  fs::create_directory_symlink(outside.path, home / "Desktop" / "linked");
  fs::create_directory_symlink(home / "Desktop", home / "Desktop" / "loop");
  EXPECT_EQ(find("secret"), "");
  // A link to a file is an entry like a file.
  fs::create_symlink(outside.path / "secret-report.txt", home / "Desktop" / "my-secret.txt");
  EXPECT_EQ(find("secret"), p("Desktop/my-secret.txt"));
}

// Folders that cannot be listed are passed over and the walk goes on.
TEST_F(FileLookup, UnreadableFoldersAreSkipped) {
  touch(home / "Desktop" / "a-locked" / "report.txt");
  touch(home / "Desktop" / "b" / "report.txt");
  fs::permissions(home / "Desktop" / "a-locked", fs::perms::none);
  // Root reads every folder; a file-system user without privileges does not.
  const uid_t before = ::geteuid() == 0 ? static_cast<uid_t>(::setfsuid(65534)) : ::geteuid();
  const std::string found = find("report");
  const std::string budgeted = findFile("report", roots(), 4);
  if (::geteuid() == 0) ::setfsuid(before);
  fs::permissions(home / "Desktop" / "a-locked", fs::perms::owner_all);
  EXPECT_EQ(found, p("Desktop/b/report.txt"));
  // Desktop, a-locked, b, b/report.txt: the locked folder's contents cost nothing.
  EXPECT_EQ(budgeted, p("Desktop/b/report.txt"));
}
#endif

#ifdef _WIN32
TEST_F(FileLookup, SymbolicLinksAreNotFollowed) {
  TempDir outside;
  touch(outside.path / "secret-report.txt");
  fs::create_directories(home / "Desktop");
  const std::wstring link = (home / "Desktop" / "linked").wstring();
  const std::wstring through = link + L"\\secret-report.txt";
  // Some hosts (wine) report success without making the link.
  if (!CreateSymbolicLinkW(
          link.c_str(), outside.path.wstring().c_str(),
          SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
      GetFileAttributesW(through.c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no symbolic links here";
  EXPECT_EQ(find("secret"), "");
}
#endif

TEST_F(FileLookup, TheFileActionOpensTheFoundFileWhole) {
  touch(home / "Downloads" / "Tom & Jerry (final).mp4");
  RecordingDesktop rec;
  rec.profile = platform::fromPath(home);
  EXPECT_EQ(runAction(rec.backend(), act("file", "tom & jerry")), "فتحتلك الملف.");
  ASSERT_EQ(rec.started.size(), 1u);
  EXPECT_EQ(rec.started[0], (Started{"open", {p("Downloads/Tom & Jerry (final).mp4"), {}}}));
  EXPECT_EQ(runAction(rec.backend(), act("file", "tom and jerry")),
            "مش لاقي ملف بالاسم ده يا دابيل.");
  EXPECT_EQ(rec.started.size(), 1u);
}

#ifdef _WIN32
// Folders deeper than the old 260-character limit are walked like any other.
TEST_F(FileLookup, FoldersBeyondTheOldPathLimitAreWalked) {
  std::wstring dir = L"\\\\?\\" + (home / "Documents").make_preferred().wstring();
  fs::create_directories(home / "Documents");
  for (int i = 0; i < 8; ++i) {
    dir += L"\\" + std::wstring(40, static_cast<wchar_t>(L'a' + i));
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr)) << GetLastError();
  }
  const std::wstring file = dir + L"\\deep-report.txt";
  const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  const std::string found = find("deep-report");
  EXPECT_GT(found.size(), 300u);
  EXPECT_EQ(platform::toPath(found).wstring(), file.substr(4));
  // Removed here: the temporary folder's own clean-up goes through the short form.
  std::wstring d = dir;
  DeleteFileW(file.c_str());
  for (int i = 0; i < 8; ++i) {
    RemoveDirectoryW(d.c_str());
    d.resize(d.rfind(L'\\'));
  }
}
#endif

}  // namespace
}  // namespace yaro
