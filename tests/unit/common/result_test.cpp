#include "common/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace yaro {
namespace {

// Each step records that it ran, so a test sees both what came back and how far the caller got.
struct Steps {
  std::vector<std::string> ran;

  Status status(const std::string& name, bool ok) {
    ran.push_back(name);
    if (ok) return {};
    return failure(name + " failed");
  }
  Result<int> number(const std::string& name, bool ok, int value) {
    ran.push_back(name);
    if (ok) return success(value);
    return failure(name + " failed");
  }
  Result<std::unique_ptr<int>> owned(const std::string& name, bool ok, int value) {
    ran.push_back(name);
    if (ok) return success(std::make_unique<int>(value));
    return failure(name + " failed");
  }
};

// YARO_TRY over a Status and over a Result, in functions that return a Status or another Result.
Status twoStatuses(Steps& s, bool firstOk, bool secondOk) {
  YARO_TRY(s.status("first", firstOk));
  YARO_TRY(s.status("second", secondOk));
  s.ran.emplace_back("end");
  return {};
}

Result<std::string> resultThenStatus(Steps& s, bool firstOk, bool secondOk) {
  YARO_TRY(s.number("first", firstOk, 1));
  YARO_TRY(s.status("second", secondOk));
  s.ran.emplace_back("end");
  return success(std::string("done"));
}

TEST(ResultTry, PassesSuccessOnAndReturnsTheFirstFailureUnchanged) {
  struct Case {
    bool firstOk;
    bool secondOk;
    std::string error;  // "" for success
    std::vector<std::string> ran;
  } cases[] = {
      {true, true, "", {"first", "second", "end"}},
      {false, true, "first failed", {"first"}},
      {true, false, "second failed", {"first", "second"}},
      {false, false, "first failed", {"first"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.firstOk << c.secondOk);
    Steps a;
    const Status st = twoStatuses(a, c.firstOk, c.secondOk);
    EXPECT_EQ(st.ok(), c.error.empty());
    if (!st.ok()) EXPECT_EQ(st.error(), c.error);
    EXPECT_EQ(a.ran, c.ran);

    Steps b;
    const Result<std::string> r = resultThenStatus(b, c.firstOk, c.secondOk);
    EXPECT_EQ(r.ok(), c.error.empty());
    if (r.ok()) EXPECT_EQ(r.value(), "done");
    if (!r.ok()) EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(b.ran, c.ran);
  }
}

// The values are declared by the macro, then used; a move-only value is moved out, not copied.
Result<int> sumOfTwo(Steps& s, bool firstOk, bool secondOk) {
  YARO_TRY_ASSIGN(const int first, s.number("first", firstOk, 40));
  YARO_TRY_ASSIGN(std::unique_ptr<int> second, s.owned("second", secondOk, 2));
  s.ran.emplace_back("end");
  return success(first + *second);
}

// The macro also assigns to a variable declared before it.
Status assignsExisting(Steps& s, bool ok, int& out) {
  int got = -1;
  YARO_TRY_ASSIGN(got, s.number("only", ok, 7));
  out = got;
  return {};
}

TEST(ResultTryAssign, DeclaresTheValueOrReturnsTheFailure) {
  struct Case {
    bool firstOk;
    bool secondOk;
    std::string error;  // "" for success, then the sum is 42
    std::vector<std::string> ran;
  } cases[] = {
      {true, true, "", {"first", "second", "end"}},
      {false, true, "first failed", {"first"}},
      {true, false, "second failed", {"first", "second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.firstOk << c.secondOk);
    Steps s;
    const Result<int> r = sumOfTwo(s, c.firstOk, c.secondOk);
    EXPECT_EQ(r.ok(), c.error.empty());
    if (r.ok()) EXPECT_EQ(r.value(), 42);
    if (!r.ok()) EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(s.ran, c.ran);
  }

  Steps s;
  int out = 0;
  EXPECT_TRUE(assignsExisting(s, true, out).ok());
  EXPECT_EQ(out, 7);
  const Status failed = assignsExisting(s, false, out);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "only failed");
  EXPECT_EQ(out, 7);  // left as it was
}

// The expression is evaluated exactly once, whether it succeeds or fails.
TEST(ResultTry, EvaluatesTheExpressionOnce) {
  int calls = 0;
  const auto counted = [&calls](bool ok) -> Result<int> {
    ++calls;
    if (ok) return success(calls);
    return failure("no");
  };
  const auto viaTry = [&](bool ok) -> Status {
    YARO_TRY(counted(ok));
    return {};
  };
  const auto viaAssign = [&](bool ok) -> Result<int> {
    YARO_TRY_ASSIGN(const int got, counted(ok));
    return success(got);
  };
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    calls = 0;
    ignoreStatus(viaTry(ok), "only the count is looked at");
    EXPECT_EQ(calls, 1);
    calls = 0;
    const Result<int> r = viaAssign(ok);
    EXPECT_EQ(calls, 1);
    if (ok) EXPECT_EQ(r.value(), 1);  // the value of that one call
    calls = 0;
    ignoreStatus(counted(ok), "a result is dropped the same way");
    EXPECT_EQ(calls, 1);
  }
}

}  // namespace
}  // namespace yaro
