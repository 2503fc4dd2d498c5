#include "core/conversation.h"

#include <gtest/gtest.h>

namespace yaro {
namespace {

using namespace std::chrono_literals;

TEST(Conversation, KeepsTheLastThreeOfTheLastFiveMinutesCutToSize) {
  std::chrono::steady_clock::time_point now{};
  Conversation c([&] { return now; });
  EXPECT_TRUE(c.recent().empty());
  c.remember("q1", "r1");
  now += 1min;
  c.remember("q2", "r2\nعلى سطرين");
  c.remember("q3", "r3");
  c.remember("q4", "r4");
  const auto got = c.recent();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].user, "q2");
  EXPECT_EQ(got[0].reply, "r2\nعلى سطرين");
  EXPECT_EQ(got[2].user, "q4");
  now += 5min;
  EXPECT_EQ(c.recent().size(), 3u) << "exactly five minutes old still counts";
  now += 1ms;
  EXPECT_TRUE(c.recent().empty());

  std::string huge;
  for (std::size_t i = 0; i < kExchangeChars + 5; ++i) huge += "ك";
  c.remember(huge, huge + "x");
  ASSERT_EQ(c.recent().size(), 1u);
  EXPECT_EQ(c.recent()[0].user, huge.substr(0, kExchangeChars * 2));
  EXPECT_EQ(c.recent()[0].reply, huge.substr(0, kExchangeChars * 2));
  c.clear();
  EXPECT_TRUE(c.recent().empty());
}

}  // namespace
}  // namespace yaro
