// Starting with the computer, against the real system: the registry's per-user Run key on
// Windows (wine's registry under wine), the autostart folder on Linux.
#include "platform/autostart.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <vector>

#include "support/test_env.h"

#ifdef _WIN32
#include "platform/windows/wide.h"
#else
#include "platform/desktop_entry.h"
#include "platform/secret_store.h"
#endif

namespace yaro::platform {
namespace {

#ifdef _WIN32

constexpr const wchar_t* kRun = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The value as the registry holds it, read without the code under test.
std::optional<std::wstring> runValue() {
  wchar_t data[1024];
  DWORD bytes = sizeof(data);
  if (RegGetValueW(HKEY_CURRENT_USER, kRun, L"yaro", RRF_RT_REG_SZ, nullptr, data, &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(data);
}

// The test writes the user's own Run value: whatever was there before comes back afterwards.
struct KeepRunValue {
  std::vector<BYTE> data = std::vector<BYTE>(4096);
  DWORD type = 0;
  bool had = false;
  KeepRunValue() {
    DWORD bytes = static_cast<DWORD>(data.size());
    had = RegGetValueW(HKEY_CURRENT_USER, kRun, L"yaro", RRF_RT_ANY | RRF_NOEXPAND, &type,
                       data.data(), &bytes) == ERROR_SUCCESS;
    data.resize(bytes);
  }
  ~KeepRunValue() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRun, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return;
    if (had)
      RegSetValueExW(key, L"yaro", 0, type, data.data(), static_cast<DWORD>(data.size()));
    else
      RegDeleteValueW(key, L"yaro");
    RegCloseKey(key);
  }
};

void writeDword(DWORD v) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRun, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, L"yaro", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
  RegCloseKey(key);
}

TEST(Autostart, TheRunValueIsWrittenReadBackAndRemoved) {
  KeepRunValue kept;
  const std::string exe = "C:\\Program Files\\يارو\\yaro.exe";
  ASSERT_TRUE(setAutostart(false, exe).ok());
  EXPECT_EQ(autostartOn(exe).value(), false);

  ASSERT_TRUE(setAutostart(true, exe).ok());
  EXPECT_EQ(runValue(), L"\"" + widen(exe) + L"\" --background");
  EXPECT_EQ(autostartOn(exe).value(), true);
  // Pointing at another copy of the program is not this one starting.
  EXPECT_EQ(autostartOn("C:\\old\\yaro.exe").value(), false);

  ASSERT_TRUE(setAutostart(false, exe).ok());
  EXPECT_EQ(runValue(), std::nullopt);
  EXPECT_EQ(autostartOn(exe).value(), false);
  EXPECT_TRUE(setAutostart(false, exe).ok());  // nothing left to remove
}

TEST(Autostart, AMalformedRunValueIsOffAndReplaced) {
  KeepRunValue kept;
  const std::string exe = "C:\\yaro\\yaro.exe";
  writeDword(7);
  const auto read = autostartOn(exe);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_FALSE(read.value());
  ASSERT_TRUE(setAutostart(true, exe).ok());
  EXPECT_EQ(runValue(), L"\"C:\\yaro\\yaro.exe\" --background");
  ASSERT_TRUE(setAutostart(false, exe).ok());
}

#else

struct AutostartFolder {
  TempDir dir;
  ScopedEnv config{"XDG_CONFIG_HOME", fromPath(dir.path / "config")};
  std::filesystem::path file() const { return dir.path / "config" / "autostart" / "yaro.desktop"; }
};

TEST(Autostart, TheEntryIsWrittenReadBackAndRemoved) {
  AutostartFolder f;
  const std::string exe = "/opt/my apps/yaro";
  EXPECT_EQ(autostartOn(exe).value(), false);

  ASSERT_TRUE(setAutostart(true, exe).ok());
  const auto text = readSecretFile(fromPath(f.file()));
  ASSERT_TRUE(text);
  EXPECT_EQ(desktopEntryValue(*text, "Exec"), R"("/opt/my apps/yaro" "--background")");
  EXPECT_EQ(desktopEntryValue(*text, "Type"), "Application");
  EXPECT_EQ(autostartOn(exe).value(), true);
  EXPECT_EQ(autostartOn("/usr/bin/yaro").value(), false);

  ASSERT_TRUE(setAutostart(false, exe).ok());
  EXPECT_FALSE(std::filesystem::exists(f.file()));
  EXPECT_EQ(autostartOn(exe).value(), false);
  EXPECT_TRUE(setAutostart(false, exe).ok());
}

TEST(Autostart, WithoutXdgConfigHomeTheEntryGoesUnderHome) {
  TempDir home;
  ScopedEnv noConfig{"XDG_CONFIG_HOME", ""};
  ScopedEnv homeVar{"HOME", fromPath(home.path)};
  ASSERT_TRUE(setAutostart(true, "/usr/bin/yaro").ok());
  EXPECT_TRUE(std::filesystem::exists(home.path / ".config" / "autostart" / "yaro.desktop"));
  EXPECT_EQ(autostartOn("/usr/bin/yaro").value(), true);
}

TEST(Autostart, AMalformedOrDisabledEntryIsOffAndReplaced) {
  const std::string exe = "/usr/bin/yaro";
  const std::string good = R"("/usr/bin/yaro" "--background")";
  const std::string cases[] = {
      std::string("\0\xff\xfe garbage", 11),
      "Exec=" + good + "\n",  // no group
      "[Desktop Entry]\nType=Application\nExec=" + good + "\nHidden=true\n",
      "[Desktop Entry]\nType=Application\nExec=" + good + "\nX-GNOME-Autostart-enabled=false\n",
      "[Desktop Entry]\nType=Application\nExec=/usr/bin/yaro\n",  // not in the background
  };
  for (const std::string& bad : cases) {
    AutostartFolder f;
    std::filesystem::create_directories(f.file().parent_path());
    std::ofstream(f.file(), std::ios::binary) << bad;
    const auto read = autostartOn(exe);
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read.value()) << bad;
    ASSERT_TRUE(setAutostart(true, exe).ok());
    EXPECT_EQ(autostartOn(exe).value(), true) << bad;
  }
}

TEST(Autostart, AFolderInTheEntrysPlaceFailsWithoutCrashing) {
  AutostartFolder f;
  std::filesystem::create_directories(f.file() / "inside");
  EXPECT_EQ(autostartOn("/usr/bin/yaro").value(), false);
  EXPECT_FALSE(setAutostart(true, "/usr/bin/yaro").ok());
}

#endif

TEST(Autostart, TheProgramKnowsItsOwnPath) {
  const std::string own = ownProgramPath();
  ASSERT_FALSE(own.empty());
  EXPECT_TRUE(std::filesystem::path(toPath(own)).is_absolute());
  EXPECT_NE(own.find("yaro_unit"), std::string::npos);
}

}  // namespace
}  // namespace yaro::platform
