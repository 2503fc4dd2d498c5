// The low-battery notice over a run of battery readings: said once on the way down while a
// page is open, and again only after a charger or a charge above the mark.
#include "app/battery_watch.h"

#include <gtest/gtest.h>

#include <optional>

#include "services/reminder_feed.h"

namespace yaro {
namespace {

using std::chrono::milliseconds;

struct Look {
  std::optional<BatteryState> battery;  // nullopt: the reading failed
  bool page = true;                     // a page is connected
  const char* said = "";                // the sentence sent on this look, "" for none
};

BatteryState onBattery(int percent) { return {true, percent, false, false, -1}; }
BatteryState charging(int percent) { return {true, percent, true, true, -1}; }
BatteryState pluggedIn(int percent) { return {true, percent, false, true, -1}; }  // not charging
const BatteryState kNoBattery{};

TEST(LowBatteryWatch, SaidOnceOnTheWayDownAndAgainOnlyAfterACharge) {
  struct Case {
    const char* what;
    std::vector<Look> looks;
  };
  const char* const at10 = "البطارية قربت تخلص يا دابيل، 10%.";
  const char* const at9 = "البطارية قربت تخلص يا دابيل، 9%.";
  const char* const at8 = "البطارية قربت تخلص يا دابيل، 8%.";
  const std::vector<Case> cases = {
      {"running down past the mark",
       {{onBattery(50)},
        {onBattery(11)},
        {onBattery(10), true, at10},
        {onBattery(9)},
        {onBattery(1)}}},
      {"a reading that skips the mark itself", {{onBattery(12)}, {onBattery(8), true, at8}}},
      {"the charger plugged in and out",
       {{onBattery(9), true, at9},
        {charging(9)},
        {onBattery(9), true, at9},
        {pluggedIn(9)},
        {onBattery(8), true, at8}}},
      {"charged above the mark without the charger seen",
       {{onBattery(10), true, at10}, {onBattery(11)}, {onBattery(10), true, at10}}},
      {"back at the mark is not above it", {{onBattery(9), true, at9}, {onBattery(10)}}},
      {"low but on the charger", {{charging(5)}, {pluggedIn(5)}, {charging(3)}}},
      {"no page open: said to the first page that connects",
       {{onBattery(9), false}, {onBattery(9), false}, {onBattery(8), true, at8}, {onBattery(7)}}},
      {"a page closed after it was said does not get it again",
       {{onBattery(9), true, at9}, {onBattery(9), false}, {onBattery(8)}}},
      {"a desktop", {{kNoBattery}, {kNoBattery}}},
      {"a failed reading or a battery missing for a moment changes nothing",
       {{onBattery(9), true, at9}, {std::nullopt}, {kNoBattery}, {onBattery(9)}}},
  };
  for (const auto& c : cases) {
    App app;
    app.reminderFeed = std::make_shared<ReminderFeed>();
    std::optional<BatteryState> now;
    app.ports.desktop.battery = [&now]() -> Result<BatteryState> {
      if (!now) return failure<BatteryState>("no reading");
      return success(*now);
    };
    LowBatteryWatch watch;
    std::shared_ptr<ReminderFeed::Subscription> page;
    for (std::size_t i = 0; i < c.looks.size(); ++i) {
      const Look& look = c.looks[i];
      if (look.page && !page) page = app.reminderFeed->subscribe();
      if (!look.page && page) {
        page->leave();
        page.reset();
      }
      now = look.battery;
      const bool said = *look.said != '\0';
      EXPECT_EQ(batteryTick(app, watch), said) << c.what << ", look " << i;
      if (!page) continue;
      const auto frames = page->next(milliseconds(0));
      ASSERT_TRUE(frames);
      const std::vector<std::string> want =
          said ? std::vector<std::string>{noticeFrame(look.said)} : std::vector<std::string>{};
      EXPECT_EQ(std::vector<std::string>(frames->begin(), frames->end()), want)
          << c.what << ", look " << i;
    }
  }
}

TEST(LowBatteryWatch, SpokenInTheNewestWindowOnly) {
  App app;
  app.reminderFeed = std::make_shared<ReminderFeed>();
  app.ports.desktop.battery = []() -> Result<BatteryState> { return success(onBattery(7)); };
  auto older = app.reminderFeed->subscribe();
  auto newer = app.reminderFeed->subscribe();
  LowBatteryWatch watch;
  EXPECT_TRUE(batteryTick(app, watch));
  EXPECT_FALSE(batteryTick(app, watch));
  EXPECT_TRUE(older->next(milliseconds(0))->empty());
  const auto frames = newer->next(milliseconds(0));
  ASSERT_EQ(frames->size(), 1u);
  EXPECT_EQ(frames->front(),
            "event: notice\ndata: {\"say\":\"البطارية قربت تخلص يا دابيل، 7%.\"}\n\n");
}

TEST(LowBatteryWatch, WithoutABatteryReaderNothingIsRead) {
  App app;
  app.reminderFeed = std::make_shared<ReminderFeed>();
  auto page = app.reminderFeed->subscribe();
  LowBatteryWatch watch;
  EXPECT_FALSE(batteryTick(app, watch));
  EXPECT_TRUE(page->next(milliseconds(0))->empty());
}

}  // namespace
}  // namespace yaro
