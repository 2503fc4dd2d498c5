#include <gtest/gtest.h>

#include <fstream>

#include "platform/cmdline.h"
#include "platform/platform.h"
#include "support/test_env.h"

#ifdef _WIN32
#include <shellapi.h>
#endif

namespace yaro {
namespace {

const std::vector<std::string> kTrickyArgs = {"plain",
                                              "",
                                              "two words",
                                              "tab\there",
                                              "quote\"inside",
                                              "\"quoted\"",
                                              "trail\\",
                                              "trail space\\",
                                              "a\\\\b",
                                              "a\\\"b",
                                              "\\\\server\\share\\",
                                              "عربي وكلام",
                                              "url.dll,FileProtocolHandler",
                                              "x&y|z<w>^%PATH%"};

TEST(QuoteArg, Table) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"a\"b", "\"a\\\"b\""},
      {"trail space\\", "\"trail space\\\\\""},
      {"a\\b c", "\"a\\b c\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"c:\\no\\spaces\\", "c:\\no\\spaces\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::quoteArg(c.in), c.out) << c.in;
}

#ifdef _WIN32
TEST(QuoteArg, RoundTripsThroughCommandLineToArgvW) {
  const std::string line = platform::buildCommandLine("prog.exe", kTrickyArgs);
  int n = 0;
  wchar_t** argv = CommandLineToArgvW(platform::toPath(line).wstring().c_str(), &n);
  ASSERT_NE(argv, nullptr);
  ASSERT_EQ(n, static_cast<int>(kTrickyArgs.size()) + 1);
  for (int i = 1; i < n; ++i)
    EXPECT_EQ(platform::fromPath(std::filesystem::path(argv[i])), kTrickyArgs[i - 1]);
  LocalFree(argv);
}
#endif

TEST(RunOut, ArgumentsReachTheChildIntact) {
  const auto r = platform::runOut(testProgram("yaro_echo_args"), kTrickyArgs);
  ASSERT_TRUE(r.status.ok());
  std::string expect;
  for (const auto& a : kTrickyArgs) expect += "[" + a + "]\n";
  // Output lines may end in CRLF on Windows.
  std::string got;
  for (char c : r.text)
    if (c != '\r') got += c;
  EXPECT_EQ(got + "\n", expect);
}

TEST(RunOut, BothStreamsInWriteOrderTrimmedAndExitStatus) {
  auto r = platform::runOut(testProgram("yaro_out_order"), {"1"});
  std::string got;
  for (char c : r.text)
    if (c != '\r') got += c;
  EXPECT_EQ(got, "out1\nerr1\nout2");
  EXPECT_EQ(r.status.error(), "exit status 1");
  r = platform::runOut(testProgram("yaro_out_order"), {"0"});
  EXPECT_TRUE(r.status.ok());
}

TEST(Run, StartErrorsAreReported) {
  EXPECT_FALSE(platform::run("yaro-no-such-program-anywhere", {}).ok());
  EXPECT_FALSE(platform::runOut("yaro-no-such-program-anywhere", {}).status.ok());
  EXPECT_TRUE(platform::run(testProgram("yaro_echo_args"), {"x"}).ok());
}

TEST(Run, NeverTakesAProgramFromTheCurrentFolder) {
  TempDir tmp;
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(tmp.path);
#ifdef _WIN32
  std::filesystem::copy_file(platform::toPath(testProgram("yaro_echo_args")),
                             tmp.path / "yaro_local_tool.exe");
  ScopedEnv path("PATH", platform::getEnv("PATH"));
#else
  std::filesystem::copy_file(platform::toPath(testProgram("yaro_echo_args")),
                             tmp.path / "yaro_local_tool");
  ScopedEnv path("PATH", ":" + platform::getEnv("PATH") + ":.");  // empty and relative entries
#endif
  EXPECT_FALSE(platform::run("yaro_local_tool", {}).ok());
  std::filesystem::current_path(old);
}

}  // namespace
}  // namespace yaro
