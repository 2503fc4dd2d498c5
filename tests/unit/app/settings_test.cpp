#include "app/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/platform.h"

namespace yaro {
namespace {

std::map<std::string, std::string> fakeEnv;
std::string fakeGetenv(const std::string& k) {
  auto it = fakeEnv.find(k);
  return it == fakeEnv.end() ? "" : it->second;
}

TEST(Settings, OnlyLoopbackListenAddressesAreTaken) {
  struct Case {
    const char* value;
    const char* expect;
  } cases[] = {
      {"", "127.0.0.1:8791"},
      {"127.0.0.1:9000", "127.0.0.1:9000"},
      {"127.5.6.7:1", "127.5.6.7:1"},
      {"[::1]:9000", "[::1]:9000"},
      {"localhost:9000", "localhost:9000"},
      {"0.0.0.0:9000", "127.0.0.1:8791"},
      {"192.168.1.2:9000", "127.0.0.1:8791"},
      {":9000", "127.0.0.1:8791"},
      {"127.0.0.1", "127.0.0.1:8791"},
      {"127.0.0.1:0", "127.0.0.1:8791"},
      {"127.0.0.1:70000", "127.0.0.1:8791"},
      {"127.0.0.256:80", "127.0.0.1:8791"},
      {"127.0.0.1.5:80", "127.0.0.1:8791"},
      {"evil.com:80", "127.0.0.1:8791"},
  };
  for (const auto& c : cases) {
    fakeEnv = {{"YARO_ADDR", c.value}};
    const Settings s = loadSettings(fakeGetenv);
    EXPECT_EQ(s.listenAddr, c.expect) << c.value;
    EXPECT_EQ(s.pageUrl, std::string("http://") + c.expect + "/");
  }
}

TEST(Settings, ServiceOriginsDefaultToPublicAddresses) {
  fakeEnv = {{"YARO_VIDEO_SITE", "http://127.0.0.1:5000/"}};
  const Settings s = loadSettings(fakeGetenv);
  EXPECT_EQ(s.videoSiteHost, "http://127.0.0.1:5000");
  EXPECT_EQ(s.thumbnailHost, "https://i.ytimg.com");
  EXPECT_EQ(s.geminiApiHost, "https://generativelanguage.googleapis.com");
  EXPECT_EQ(s.textServiceHost, "https://text.pollinations.ai");
  EXPECT_EQ(s.textServiceDomain, "pollinations.ai");
  EXPECT_EQ(s.ttsHost, "https://translate.google.com");
  EXPECT_EQ(s.weatherApiHost, "https://api.open-meteo.com");
  EXPECT_EQ(s.webSearchUrl, "https://www.google.com/search");
  EXPECT_FALSE(s.noWindow);
}

TEST(Settings, GeminiKeyVariableAndKeyFilePlace) {
  const auto path = [](const std::vector<std::string>& parts) { return platform::joinPath(parts); };
  fakeEnv = {{"GEMINI_API_KEY", " k "}, {"LOCALAPPDATA", "data"}, {"USERPROFILE", "profile"}};
  Settings s = loadSettings(fakeGetenv);
  EXPECT_EQ(s.geminiKey.fromEnvironment, " k ") << "trimmed where it is used";
  EXPECT_EQ(s.geminiKey.filePath, path({"data", "Yaro", "gemini.txt"}));
  fakeEnv = {{"USERPROFILE", "profile"}, {"HOME", "home"}};
  EXPECT_EQ(loadSettings(fakeGetenv).geminiKey.filePath, path({"profile", ".yaro", "gemini.txt"}));
  fakeEnv = {{"HOME", "home"}};
  s = loadSettings(fakeGetenv);
  EXPECT_EQ(s.geminiKey.fromEnvironment, "");
#ifdef _WIN32
  EXPECT_EQ(s.geminiKey.filePath, path({".yaro", "gemini.txt"})) << "HOME is not Windows' own";
#else
  EXPECT_EQ(s.geminiKey.filePath, path({"home", ".yaro", "gemini.txt"}));
#endif
}

// Folders the back ends look in are settings too; unset, the system's own are used.
TEST(Settings, FoldersForTheSystemsToolsAndBattery) {
  fakeEnv = {};
  Settings s = loadSettings(fakeGetenv);
  EXPECT_EQ(s.systemToolDir, "");
  EXPECT_EQ(s.powerSupplyFolder, "");
  fakeEnv = {{"YARO_SYSTEM_DIR", "C:\\tools dir"}, {"YARO_POWER_SUPPLY", "/tmp/power"}};
  s = loadSettings(fakeGetenv);
  EXPECT_EQ(s.systemToolDir, "C:\\tools dir");
  EXPECT_EQ(s.powerSupplyFolder, "/tmp/power");
}

TEST(Settings, GeocodingServiceOrigin) {
  fakeEnv = {};
  EXPECT_EQ(loadSettings(fakeGetenv).geocodingApiHost, "https://geocoding-api.open-meteo.com");
  fakeEnv = {{"YARO_GEOCODING_API", "http://127.0.0.1:5001//"}};
  EXPECT_EQ(loadSettings(fakeGetenv).geocodingApiHost, "http://127.0.0.1:5001");
}

TEST(Settings, IdleLimitTakesOnlyAPositiveWholeNumberOfSeconds) {
  const struct {
    const char* given;
    long long seconds;
  } cases[] = {{"", 600},    {"2", 2},     {"0", 600},           {"-5", 600},
               {"1.5", 600}, {"abc", 600}, {"99999999999", 600}, {"3600", 3600}};
  for (const auto& c : cases) {
    fakeEnv = {{"YARO_IDLE_LIMIT_SECONDS", c.given}};
    EXPECT_EQ(loadSettings(fakeGetenv).idleLimit.count(), c.seconds) << c.given;
  }
}

TEST(Settings, SiteAddressesAreSettings) {
  const SiteAddresses defaults =
      loadSiteAddresses([](const std::string&) { return std::string(); });
  EXPECT_EQ(defaults.youtube, "https://www.youtube.com");
  EXPECT_EQ(defaults.noon, "https://www.noon.com/egypt-ar/");
  const SiteAddresses set = loadSiteAddresses([](const std::string& name) {
    return name == "YARO_SITE_NOON" ? std::string("http://127.0.0.1:9/noon/") : std::string();
  });
  EXPECT_EQ(set.noon, "http://127.0.0.1:9/noon/");
  EXPECT_EQ(set.gmail, "https://mail.google.com");
}

}  // namespace
}  // namespace yaro
