// The due watcher and the idle watcher around pending reminders, on an injected clock.
#include "app/reminder_watch.h"

#include <gtest/gtest.h>

#include "app/idle.h"
#include "services/reminder_feed.h"
#include "services/reminder_store.h"
#include "support/fake_reminder_clock.h"

namespace yaro {
namespace {

ReminderIntent timer(std::int64_t ms) {
  ReminderIntent i;
  i.kind = ReminderKind::timer;
  i.durationMs = ms;
  return i;
}

struct WatchFixture : ::testing::Test {
  FakeReminderClock fake;
  App app;
  int opened = 0;
  DueWatch watch{[this] { ++opened; }};

  WatchFixture() {
    app.reminderFeed = std::make_shared<ReminderFeed>();
    app.reminders = std::make_shared<ReminderStore>("", fake.clock());
    app.reminders->load();
  }
};

TEST_F(WatchFixture, ADueItemOpensTheWindowOnlyWhenNoPageIsConnected) {
  app.reminders->answer(timer(1000));
  app.reminders->answer(timer(2000));
  app.reminders->answer(timer(60'000));
  EXPECT_EQ(dueTick(app, watch, *fake.now), 0u);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(dueTick(app, watch, *fake.now + 1000), 1u);
  EXPECT_EQ(opened, 1);
  // The window is still booting: a second item does not open another one.
  EXPECT_EQ(dueTick(app, watch, *fake.now + 2000), 1u);
  EXPECT_EQ(opened, 1);
  // A page is connected: it gets the due event, and no window opens.
  auto page = app.reminderFeed->subscribe();
  EXPECT_EQ(dueTick(app, watch, *fake.now + 60'000 + kWindowPatienceMs), 1u);
  EXPECT_EQ(opened, 1);
  auto frames = page->next(std::chrono::milliseconds(0));
  ASSERT_TRUE(frames);
  ASSERT_EQ(frames->size(), 1u);
  EXPECT_EQ(frames->front().rfind("event: due\ndata: {\"id\":\"", 0), 0u);
}

TEST_F(WatchFixture, WithoutAWindowToOpenItStillRings) {
  DueWatch noWindow;
  app.reminders->answer(timer(1000));
  EXPECT_EQ(dueTick(app, noWindow, *fake.now + 5000), 1u);
  EXPECT_TRUE(app.reminders->items()[0].rung);
}

TEST(DuePause, SleepsThePeriodOrJustPastTheNextDueTime) {
  using std::chrono::milliseconds;
  const std::int64_t now = 1'000'000;
  struct Case {
    std::optional<std::int64_t> next;
    std::int64_t wantMs;
  } cases[] = {
      {std::nullopt, 1000},                      // nothing pending
      {now + 250, 251},                          // sooner than the period: just past it
      {now + 999, 1000},    {now + 1000, 1000},  // the period itself
      {now + 60'000, 1000}, {now, 1},            // due already (the look just missed it)
      {now - 5000, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(duePause(c.next, now, milliseconds(1000)), milliseconds(c.wantMs))
        << (c.next ? *c.next - now : -1);
  EXPECT_EQ(duePause(now + 4, now, milliseconds(5)), milliseconds(5));
}

ReminderIntent shutdownIn(std::int64_t ms) {
  ReminderIntent i;
  i.kind = ReminderKind::shutdown;
  i.durationMs = ms;
  return i;
}

// A scheduled shutdown shown on a page waits out its minute (and «الغي» stops it); with no
// page it runs when it falls due.
TEST_F(WatchFixture, AScheduledShutdownRunsAfterThePagesMinuteOrAtOnceWithoutAPage) {
  std::vector<std::string> ran;
  app.ports.desktop.runAction = [&ran](const Action& a) {
    ran.push_back(std::string(actionName(a.kind)) + (a.arg.empty() ? "" : " " + a.arg));
    return std::string("done");
  };
  DueWatch noWindow;
  const std::int64_t t0 = *fake.now;
  app.reminders->answer(shutdownIn(10'000));
  auto page = app.reminderFeed->subscribe();
  EXPECT_EQ(dueTick(app, noWindow, t0 + 9'999), 0u);
  EXPECT_EQ(dueTick(app, noWindow, t0 + 10'000), 1u);
  auto frames = page->next(std::chrono::milliseconds(0));
  ASSERT_TRUE(frames);
  ASSERT_FALSE(frames->empty());
  EXPECT_NE(frames->front().find("\"kind\":\"shutdown\""), std::string::npos);
  EXPECT_NE(frames->front().find("\"ring\":" + std::to_string(t0 + 10'000)), std::string::npos);
  dueTick(app, noWindow, t0 + 10'000 + kPowerCountdownMs - 1);
  EXPECT_TRUE(ran.empty());
  dueTick(app, noWindow, t0 + 10'000 + kPowerCountdownMs);
  EXPECT_EQ(ran, std::vector<std::string>{"shutdown"});  // run now, no time carried
  EXPECT_FALSE(app.reminders->anyPending());

  // Rung late (the laptop slept past it): the page's minute starts then.
  ran.clear();
  app.reminders->answer(shutdownIn(1'000));
  dueTick(app, noWindow, t0 + 80'000);
  EXPECT_TRUE(ran.empty());
  ASSERT_EQ(app.reminders->items().size(), 1u);
  EXPECT_EQ(app.reminders->items()[0].dueMs, t0 + 80'000);
  // «الغي» on the card: nothing runs.
  app.reminders->cancel(app.reminders->items()[0].id);
  dueTick(app, noWindow, t0 + 80'000 + kPowerCountdownMs);
  EXPECT_TRUE(ran.empty());

  // No page: at once.
  page->leave();
  ReminderIntent restart = shutdownIn(1'000);
  restart.kind = ReminderKind::restart;
  app.reminders->answer(restart);
  app.reminders->answer(timer(500'000));
  dueTick(app, noWindow, t0 + 200'000);
  EXPECT_EQ(ran, std::vector<std::string>{"restart"});
  ASSERT_EQ(app.reminders->items().size(), 1u);
  EXPECT_EQ(app.reminders->items()[0].kind, ReminderKind::timer);
}

TEST_F(WatchFixture, IdleNeverEndsTheProcessWhileAnItemIsPending) {
  app.reminders->answer(timer(1000));
  const auto start = app.lastPing;
  int checks = 0;
  // Silent for an hour with a timer pending; the first check that finds it gone ends it.
  idleWatch(app, IdlePolicy{}, std::chrono::milliseconds(0), [&] {
    ++checks;
    if (checks == 120) app.reminders->cancel(app.reminders->items()[0].id);
    return start + std::chrono::seconds(30) * checks;
  });
  EXPECT_EQ(checks, 120);
  EXPECT_TRUE(app.quit.raised());
}

}  // namespace
}  // namespace yaro
