#include "services/gemini_key.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/platform.h"
#include "platform/secret_store.h"
#include "support/test_env.h"

#ifdef _WIN32
#include <windows.h>
// wincrypt.h needs windows.h before it.
#include <wincrypt.h>
#else
#include <sys/stat.h>
#endif

namespace yaro {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string sep(const std::string& unixPath) {
  std::string s = unixPath;
  for (char& c : s)
    if (c == '/') c = platform::kPathSep;
  return s;
}

TEST(GeminiKeyPath, DataFolderThenHomeThenWorkingFolder) {
  EXPECT_EQ(geminiKeyPathFor(sep("/data"), sep("/home/u")), sep("/data/Yaro/gemini.txt"));
  EXPECT_EQ(geminiKeyPathFor("", sep("/home/u")), sep("/home/u/.yaro/gemini.txt"));
  EXPECT_EQ(geminiKeyPathFor("", ""), sep(".yaro/gemini.txt"));
}

TEST(KeyHint, OnlyKeysOfTwentyCharactersOrMoreShowWholeCharacters) {
  const std::string ar = "\xD8\xA8";             // one two-byte letter
  const std::string emoji = "\xF0\x9F\x94\x91";  // one four-byte character
  struct Case {
    std::string key, hint;
  } cases[] = {
      {"", ""},
      {"12345678", ""},
      {"123456789", ""},
      {"1234567890123456789", ""},  // 19 characters
      {"12345678901234567890", "1234\u2026890"},
      {"AIzaSyExampleExampleExample0123456789xyz", "AIza\u2026xyz"},
      // Counted in characters: 10 two-byte letters are 20 bytes but only 10 characters.
      {std::string(10, 'k') + ar, ""},
      {[&] {
         std::string k;
         for (int i = 0; i < 19; ++i) k += ar;
         return k;
       }(),
       ""},
      {[&] {
         std::string k;
         for (int i = 0; i < 20; ++i) k += ar;
         return k;
       }(),
       ar + ar + ar + ar + "\u2026" + ar + ar + ar},
      // Multi-byte characters at both cut points come out whole.
      {"abc" + emoji + std::string(14, 'x') + emoji + "yz",
       "abc" + emoji + "\u2026" + emoji + "yz"},
      {ar + ar + ar + ar + ar + std::string(12, 'x') + ar + ar + ar + ar,
       ar + ar + ar + ar + "\u2026" + ar + ar + ar},
      // An invalid byte counts as one character and is never glued to its neighbours.
      {"abc\xFF" + std::string(13, 'x') + "\xFFyz", "abc\xFF\u2026\xFFyz"},
  };
  for (const auto& c : cases) EXPECT_EQ(keyHint(c.key), c.hint) << c.key;
}

// A fresh data folder for the key file, read by a reader with no key from the environment.
struct KeyEnv {
  TempDir dir;
#ifndef _WIN32
  ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", ""};  // no Secret Service: the owner-only file
#endif
  fs::path file() const { return dir.path / "Yaro" / "gemini.txt"; }
  GeminiKeyReader reader(const std::string& fromEnvironment = "") const {
    return geminiKeyReader({fromEnvironment, platform::fromPath(file())});
  }
};

TEST(GeminiKey, EnvironmentFirstThenFileTrimmedAndReadAtEachUse) {
  KeyEnv env;
  const GeminiKeyReader geminiKey = env.reader();
  EXPECT_EQ(geminiKey(), "") << "no variable, no file";
  writeAll(env.file(), " \n plain-key-from-before \r\n");
  EXPECT_EQ(geminiKey(), "plain-key-from-before") << "a file written after the reader counts";
  EXPECT_EQ(env.reader(" \t ")(), "plain-key-from-before") << "a blank variable does not count";
  EXPECT_EQ(env.reader("  env-key\t")(), "env-key");
  writeAll(env.file(), "  \n");
  EXPECT_EQ(geminiKey(), "");
  fs::remove(env.file());
  fs::create_directories(env.file() / "inside");
  EXPECT_EQ(geminiKey(), "") << "a folder in the file's place reads as no key";
}

TEST(SecretStore, SavedKeyReadsBackAndFileIsReplaced) {
  KeyEnv env;
  const std::string path = platform::fromPath(env.file());
  fs::create_directories(env.file().parent_path());
  writeAll(env.file(), "old-plain-key");
  const GeminiKeyReader geminiKey = env.reader();
  ASSERT_TRUE(platform::saveSecret(path, "AIzaSecretKey0123456789").ok());
  EXPECT_EQ(platform::loadSecret(path), std::optional<std::string>("AIzaSecretKey0123456789"));
  EXPECT_EQ(geminiKey(), "AIzaSecretKey0123456789");
  ASSERT_TRUE(platform::saveSecret(path, "second-key-abcdef").ok());
  EXPECT_EQ(geminiKey(), "second-key-abcdef");
  // Nothing but the key file is left in the folder: no temporary files.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(env.file().parent_path()))
    names.push_back(platform::fromPath(e.path().filename()));
  EXPECT_EQ(names, std::vector<std::string>{"gemini.txt"});
#ifdef _WIN32
  EXPECT_EQ(readAll(env.file()).find("second-key"), std::string::npos) << "stored protected";
#else
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(env.file().parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
  platform::removeSecret(path);
  EXPECT_FALSE(fs::exists(env.file()));
  EXPECT_EQ(geminiKey(), "");
  platform::removeSecret(path);  // a missing file is no error
}

#ifdef _WIN32
// A save replacing the file, or a removal, holds it open for deleting; the read shares that.
TEST(SecretStore, KeyFileReadsWhileAnotherHandleMayReplaceIt) {
  TempDir dir;
  const fs::path file = dir.path / "gemini.txt";
  writeAll(file, "plain-key-123");
  const HANDLE h = CreateFileW(file.wstring().c_str(), DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(platform::readSecretFile(platform::fromPath(file)),
            std::optional<std::string>("plain-key-123"));
  CloseHandle(h);
  // A folder in the file's place is no key file.
  fs::create_directories(dir.path / "folder");
  EXPECT_EQ(platform::readSecretFile(platform::fromPath(dir.path / "folder")), std::nullopt);
  EXPECT_EQ(platform::readSecretFile(platform::fromPath(dir.path / "missing")), std::nullopt);
}

// A sealed key this user cannot open: here sealed with extra entropy that the reader does not
// know, as a copied profile or a reset password leaves it. It is never taken for the key
// itself.
TEST(SecretStore, ASealedKeyThatCannotBeOpenedIsNoKey) {
  KeyEnv env;
  const std::string path = platform::fromPath(env.file());
  fs::create_directories(env.file().parent_path());
  const std::string key = "AIzaSecretKey0123456789";
  char salt[] = "another user";
  DATA_BLOB in{static_cast<DWORD>(key.size()),
               reinterpret_cast<BYTE*>(const_cast<char*>(key.data()))};
  DATA_BLOB entropy{sizeof salt, reinterpret_cast<BYTE*>(salt)};
  DATA_BLOB out{};
  ASSERT_TRUE(
      CryptProtectData(&in, L"yaro", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
  const std::string foreign(reinterpret_cast<const char*>(out.pbData), out.cbData);
  LocalFree(out.pbData);
  writeAll(env.file(), foreign);
  const GeminiKeyReader geminiKey = env.reader();
  EXPECT_EQ(platform::loadSecret(path), std::nullopt);
  EXPECT_TRUE(platform::secretUnreadable(path));
  EXPECT_EQ(geminiKey(), "");
  EXPECT_EQ(keyHint(geminiKey()), "");

  ASSERT_TRUE(platform::saveSecret(path, key).ok());
  EXPECT_FALSE(platform::secretUnreadable(path));

  // A key left in plain text from earlier is still read, and is not "unreadable".
  writeAll(env.file(), key);
  EXPECT_EQ(platform::loadSecret(path), std::optional<std::string>(key));
  EXPECT_FALSE(platform::secretUnreadable(path));
}

// Another program (an antivirus, an indexer) holds the key file for a moment: the write waits
// for it instead of failing. The holder lets go once the new file is waiting to be renamed.
TEST(SecretStore, AWriteWaitsForAFileHeldByAnotherProgram) {
  TempDir dir;
  const fs::path file = dir.path / "access.key";
  writeAll(file, "old");
  const HANDLE held = CreateFileW(file.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread holder([&] {
    // The new content written whole into the temporary file: the rename comes next, and is
    // refused while this handle stays open a little longer.
    const auto waiting = [&] {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(dir.path, ec))
        if (e.path().filename() != "access.key" && fs::file_size(e.path(), ec) == 3) return true;
      return false;
    };
    for (int i = 0; i < 2000 && !waiting(); ++i) Sleep(1);
    Sleep(100);
    CloseHandle(held);
  });
  const Status s = platform::writeFileAtomic(platform::fromPath(file), "new");
  holder.join();
  EXPECT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(readAll(file), "new");

  // Held for good: the write gives up, the old content stays and no temporary file is left.
  const HANDLE forever = CreateFileW(file.wstring().c_str(), GENERIC_READ, 0, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(forever, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(platform::writeFileAtomic(platform::fromPath(file), "newer").ok());
  CloseHandle(forever);
  EXPECT_EQ(readAll(file), "new");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++entries;
  EXPECT_EQ(entries, 1u);
}
#endif

TEST(SecretStore, FailedWriteKeepsThePreviousFile) {
  TempDir dir;
  const fs::path missing = dir.path / "no-such-folder" / "gemini.txt";
  EXPECT_FALSE(platform::writeFileAtomic(platform::fromPath(missing), "x").ok());
  // A folder where the file should be: the rename fails, the folder stays as it was.
  const fs::path blocked = dir.path / "gemini.txt";
  fs::create_directories(blocked / "inside");
  EXPECT_FALSE(platform::writeFileAtomic(platform::fromPath(blocked), "x").ok());
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++entries;
  EXPECT_EQ(entries, 1u) << "the temporary file is removed";
}

}  // namespace
}  // namespace yaro
