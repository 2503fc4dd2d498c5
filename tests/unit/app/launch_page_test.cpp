// The launch page the window opens at: its file: address, what it forwards to, and that it is
// written for its owner only while old ones go.
#include "app/launch_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/platform.h"
#include "support/test_env.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace yaro {
namespace {

TEST(LaunchPage, FileAddressesOfPaths) {
  struct Case {
    std::string path, url;
  } cases[] = {
      {"/home/u/.local/share/Yaro/launch-1.html", "file:///home/u/.local/share/Yaro/launch-1.html"},
      {"C:\\Users\\Ali\\AppData\\Local\\Yaro\\launch-1.html",
       "file:///C:/Users/Ali/AppData/Local/Yaro/launch-1.html"},
      {"C:\\Users\\A B\\x#y?z%.html", "file:///C:/Users/A%20B/x%23y%3Fz%25.html"},
      // A user name in Arabic (دابيل) goes as its UTF-8 bytes.
      {"/home/\xd8\xaf\xd8\xa7\xd8\xa8\xd9\x8a\xd9\x84/a.html",
       "file:///home/%D8%AF%D8%A7%D8%A8%D9%8A%D9%84/a.html"},
      {"\\\\server\\share\\a.html", "file:////server/share/a.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(fileUrl(c.path), c.url) << c.path;
}

TEST(LaunchPage, ForwardsToTheAddressAndNothingElse) {
  const std::string url = "http://127.0.0.1:8791/?launch=" + std::string(32, 'a');
  const std::string page = forwardingPage(url);
  EXPECT_NE(page.find("<meta http-equiv=\"refresh\" content=\"0;url=" + url + "\">"),
            std::string::npos);
  EXPECT_NE(page.find("<meta name=\"referrer\" content=\"no-referrer\">"), std::string::npos);
  // Text that could end the attribute is escaped.
  const std::string odd = forwardingPage("http://x/\"><script>1</script>&'");
  EXPECT_EQ(odd.find("<script>"), std::string::npos);
  EXPECT_NE(odd.find("&quot;&gt;&lt;script&gt;1&lt;/script&gt;&amp;&#39;"), std::string::npos);
}

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(LaunchPage, WrittenOwnerOnlyUnderAFreshNameAndOldOnesGo) {
  TempDir dir;
  const std::filesystem::path folder = dir.path / "Yaro";
  const std::string url = "http://127.0.0.1:8791/?launch=" + std::string(32, 'b');
  // A page left by an earlier run, long past its code's life, and a file of something else.
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "launch-0000000000000000.html") << "old";
  std::ofstream(folder / "notes.html") << "mine";
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(folder / "launch-0000000000000000.html", old);
  std::filesystem::last_write_time(folder / "notes.html", old);

  const auto first = writeLaunchPage(platform::fromPath(folder), url);
  const auto second = writeLaunchPage(platform::fromPath(folder), url);
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_NE(first.value(), second.value());  // two windows opened at once each keep theirs
  EXPECT_FALSE(std::filesystem::exists(folder / "launch-0000000000000000.html"));
  EXPECT_TRUE(std::filesystem::exists(folder / "notes.html"));

  std::set<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = platform::fromPath(entry.path().filename());
    if (name.rfind("launch-", 0) != 0) continue;
    pages.insert(fileUrl(platform::fromPath(entry.path())));
    EXPECT_EQ(readAll(entry.path()), forwardingPage(url));
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
#endif
  }
  EXPECT_EQ(pages, (std::set<std::string>{first.value(), second.value()}));
  EXPECT_FALSE(writeLaunchPage("", url).ok());
}

}  // namespace
}  // namespace yaro
