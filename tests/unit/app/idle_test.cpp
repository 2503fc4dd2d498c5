#include "app/idle.h"

#include <gtest/gtest.h>

#include "api/app.h"

namespace yaro {
namespace {

TEST(IdleWatch, EndsOnlyAfterMoreThanTenMinutesOfSilence) {
  App app;
  const auto start = app.lastPing;
  // The fake clock advances 30 s per check; exactly 600 s still counts as alive.
  int checks = 0;
  idleWatch(app, IdlePolicy{}, std::chrono::milliseconds(0), [&] {
    ++checks;
    return start + std::chrono::seconds(30) * checks;
  });
  EXPECT_EQ(checks, 21);  // 600 s at check 20 is alive; 630 s at check 21 is not
  EXPECT_TRUE(app.quit.raised());
}

TEST(IdleWatch, InTheBackgroundSilenceNeverEndsTheProcess) {
  App app;
  const auto start = app.lastPing;
  // An hour of silence, checked every 30 s; then the user quits.
  int checks = 0;
  idleWatch(app, IdlePolicy{kIdleLimit, true}, std::chrono::milliseconds(0), [&] {
    if (++checks == 120) app.quit.raise();
    return start + std::chrono::seconds(30) * checks;
  });
  EXPECT_EQ(checks, 120);
}

TEST(IdleWatch, AShortLimitIsWatchedMoreOften) {
  EXPECT_EQ(idlePeriodFor(kIdleLimit), std::chrono::milliseconds(30000));
  EXPECT_EQ(idlePeriodFor(std::chrono::seconds(2)), std::chrono::milliseconds(1000));
  EXPECT_EQ(idlePeriodFor(std::chrono::seconds(0)), std::chrono::milliseconds(1));
}

TEST(QuitSignal, OnlyTheFirstRaiseCounts) {
  QuitSignal q;
  EXPECT_TRUE(q.raise());
  EXPECT_FALSE(q.raise());
  q.wait();  // returns at once when raised before the wait
  EXPECT_TRUE(q.raised());
}

}  // namespace
}  // namespace yaro
