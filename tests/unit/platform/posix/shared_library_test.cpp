// Libraries opened on first use: a missing library or function is an error value, never a crash.
#ifndef _WIN32
#include "platform/posix/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace yaro::platform {
namespace {

TEST(SharedLibrary, BindsPresentFunctionsAndReportsMissingOnes) {
  const SharedLibrary libc = openLibrary("libc.so.6");
  ASSERT_NE(libc.handle, nullptr) << libc.error;
  decltype(&std::strlen) len = nullptr;
  ASSERT_TRUE(bindSymbol(libc, "strlen", len));
  EXPECT_EQ(len("يارو"), 8u);
  EXPECT_FALSE(bindSymbol(libc, "yaro_no_such_function", len));
  EXPECT_EQ(len, nullptr);

  const SharedLibrary missing = openLibrary("libyaro-missing.so.9");
  EXPECT_EQ(missing.handle, nullptr);
  EXPECT_NE(missing.error.find("libyaro-missing.so.9"), std::string::npos) << missing.error;
  EXPECT_FALSE(bindSymbol(missing, "strlen", len));
}

}  // namespace
}  // namespace yaro::platform
#endif
