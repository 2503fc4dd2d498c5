#include "platform/desktop_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yaro::platform {
namespace {

TEST(DesktopEntry, ExecQuotesEveryArgumentAndEscapesTheReservedCharacters) {
  // Expected texts as the file holds them: the argument's escapes, then the string escapes
  // (each backslash doubled once more), and a percent doubled so it is no field code.
  const struct {
    const char* program;
    const char* exec;
  } cases[] = {
      {"/usr/bin/yaro", R"("/usr/bin/yaro" "--background")"},
      {"/home/d/my apps/yaro", R"("/home/d/my apps/yaro" "--background")"},
      {"/home/d/$HOME/yaro", R"("/home/d/\\$HOME/yaro" "--background")"},
      {"/home/d/a\"b`c/yaro", R"("/home/d/a\\"b\\`c/yaro" "--background")"},
      {"/home/d/back\\slash/yaro", R"("/home/d/back\\\\slash/yaro" "--background")"},
      {"/home/d/100%u/yaro", R"("/home/d/100%%u/yaro" "--background")"},
      {"/home/d/برامج/يارو", R"("/home/d/برامج/يارو" "--background")"},
  };
  for (const auto& c : cases) {
    const auto exec = desktopExec(c.program, {"--background"});
    ASSERT_TRUE(exec.ok()) << c.program;
    EXPECT_EQ(exec.value(), c.exec) << c.program;
  }
}

TEST(DesktopEntry, ALineBreakCannotAddAKey) {
  EXPECT_FALSE(desktopExec("/tmp/x\nHidden=true", {}).ok());
  EXPECT_FALSE(desktopExec("/tmp/x\r", {}).ok());
  EXPECT_FALSE(desktopExec("/tmp/x", {"a\tb"}).ok());
}

TEST(DesktopEntry, ValuesAreReadFromTheDesktopEntryGroupOnly) {
  const std::string text =
      "# a comment\n[Other]\nExec=elsewhere\n[Desktop Entry]\r\n Exec = \"/a b\" x \r\n"
      "Hidden=true\nnot a key line\n[Desktop Action new]\nIcon=other\n";
  EXPECT_EQ(desktopEntryValue(text, "Exec"), "\"/a b\" x");
  EXPECT_EQ(desktopEntryValue(text, "Hidden"), "true");
  EXPECT_EQ(desktopEntryValue(text, "Icon"), std::nullopt);
  const std::vector<std::string> bad = {"", "[Desktop Entry", "\x01\x02=\n", std::string(3, '\0')};
  for (const std::string& b : bad) EXPECT_EQ(desktopEntryValue(b, "Exec"), std::nullopt);
}

TEST(DesktopEntry, TheWrittenEntryReadsBack) {
  const auto exec = desktopExec("/opt/y a/yaro", {"--background"});
  ASSERT_TRUE(exec.ok());
  const std::string text =
      desktopEntryText({"yaro", "", exec.value(), "yaro", {{"Terminal", "false"}}});
  EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
  EXPECT_EQ(desktopEntryValue(text, "Exec"), exec.value());
  EXPECT_EQ(desktopEntryValue(text, "Terminal"), "false");
  EXPECT_EQ(desktopEntryValue(text, "Comment"), std::nullopt);  // empty keys are left out
}

}  // namespace
}  // namespace yaro::platform
