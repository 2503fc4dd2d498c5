// Repeating alarms and reminders: the next time after a ring on a zone with Egypt's summer time
// (on an injected clock), across month ends and leap days; and the store keeping the rule on
// disk, ringing a copy, skipping one ring and cancelling the rule.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/normalize.h"
#include "core/reminder_words.h"
#include "core/repeat_rule.h"
#include "services/reminder_store.h"
#include "support/fake_reminder_clock.h"
#include "support/test_env.h"

namespace yaro {
namespace {

constexpr std::int64_t kHourMs = 60LL * 60 * 1000;

std::int64_t utcMs(int y, int mo, int d, int h, int mi) {
  using namespace std::chrono;
  const sys_days day{year(y) / month(static_cast<unsigned>(mo)) /
                     std::chrono::day(static_cast<unsigned>(d))};
  return duration_cast<milliseconds>((day + hours(h) + minutes(mi)).time_since_epoch()).count();
}

// Egypt in 2025: two hours ahead of UTC, three from Friday 25 April 00:00 (the clock jumps to
// 01:00) to the end of Thursday 30 October (24:00 goes back to 23:00).
const std::int64_t kSummerFrom = utcMs(2025, 4, 24, 22, 0);
const std::int64_t kSummerTo = utcMs(2025, 10, 30, 21, 0);

std::int64_t offsetAt(std::int64_t ms) {
  return ms >= kSummerFrom && ms < kSummerTo ? 3 * kHourMs : 2 * kHourMs;
}

LocalDateTime egyptLocal(std::int64_t ms) { return utcPlusTwo(ms + offsetAt(ms) - kZoneOffsetMs); }

// As mktime does: an hour that exists twice is the first, one skipped by the jump is read with
// the offset before it (so 00:30 on the day summer time starts is 01:30).
std::optional<std::int64_t> egyptEpoch(const LocalDateTime& t) {
  const std::int64_t asUtc = fromUtcPlusTwo(t) + kZoneOffsetMs;
  for (const std::int64_t offset : {3 * kHourMs, 2 * kHourMs}) {
    const std::int64_t ms = asUtc - offset;
    if (offsetAt(ms) == offset) return ms;
  }
  return asUtc - 2 * kHourMs;
}

ReminderClock egyptClock(std::int64_t nowMs) {
  return ReminderClock{[nowMs] { return nowMs; }, egyptLocal, egyptEpoch};
}

std::string stamp(const LocalDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return buf;
}

struct NextCase {
  const char* what;
  RepeatRule rule;
  LocalDateTime last;  // the time it last rang (local)
  LocalDateTime now;   // when the next one is worked out (local)
  const char* next;    // local
  double hoursAfter;   // real hours from the last ring to the next
};

TEST(AdvanceRepeat, TheNextTimeKeepsTheWallClockAcrossSummerTimeMonthEndsAndLeapDays) {
  const NextCase cases[] = {
      {"summer time starts overnight",
       {kEveryDay, 0},
       {2025, 4, 24, 7, 0, 0},
       {2025, 4, 24, 7, 0, 5},
       "2025-04-25 07:00",
       23},
      {"summer time ends overnight",
       {kEveryDay, 0},
       {2025, 10, 30, 7, 0, 0},
       {2025, 10, 30, 7, 0, 5},
       "2025-10-31 07:00",
       25},
      {"into a leap day",
       {kEveryDay, 0},
       {2024, 2, 28, 7, 0, 0},
       {2024, 2, 28, 7, 1, 0},
       "2024-02-29 07:00",
       24},
      {"out of a leap day",
       {kEveryDay, 0},
       {2024, 2, 29, 21, 0, 0},
       {2024, 2, 29, 21, 0, 0},
       "2024-03-01 21:00",
       24},
      {"February's end in a common year",
       {kEveryDay, 0},
       {2025, 2, 28, 7, 0, 0},
       {2025, 2, 28, 7, 0, 0},
       "2025-03-01 07:00",
       24},
      {"a 30-day month's end",
       {kEveryDay, 0},
       {2025, 11, 30, 9, 0, 0},
       {2025, 11, 30, 9, 0, 0},
       "2025-12-01 09:00",
       24},
      {"the year's end",
       {kEveryDay, 0},
       {2025, 12, 31, 23, 30, 0},
       {2025, 12, 31, 23, 30, 0},
       "2026-01-01 23:30",
       24},
      {"working days skip Friday and Saturday",
       {kWorkDays, 0},
       {2025, 1, 30, 7, 0, 0},
       {2025, 1, 30, 7, 0, 0},
       "2025-02-02 07:00",
       72},
      {"every day but Friday",
       {kEveryDay & ~(1U << 5), 0},
       {2025, 1, 30, 7, 0, 0},
       {2025, 1, 30, 7, 0, 0},
       "2025-02-01 07:00",
       48},
      {"Fridays over a leap day",
       {1U << 5, 0},
       {2024, 2, 23, 11, 0, 0},
       {2024, 2, 23, 11, 0, 0},
       "2024-03-01 11:00",
       168},
      {"Fridays into summer time",
       {1U << 5, 0},
       {2025, 4, 18, 11, 0, 0},
       {2025, 4, 18, 11, 0, 0},
       "2025-04-25 11:00",
       167},
      {"days missed while off: the next one after now",
       {kEveryDay, 0},
       {2025, 3, 1, 7, 0, 0},
       {2025, 3, 4, 12, 0, 0},
       "2025-03-05 07:00",
       96},
      {"the night before the jump",
       {kEveryDay, 0},
       {2025, 4, 23, 0, 30, 0},
       {2025, 4, 23, 0, 30, 0},
       "2025-04-24 00:30",
       24},
      {"every two hours over the jump",
       {0, 2 * kHourMs},
       {2025, 4, 24, 23, 0, 0},
       {2025, 4, 24, 23, 0, 0},
       "2025-04-25 02:00",
       2},
      {"every two hours, three missed",
       {0, 2 * kHourMs},
       {2025, 6, 1, 8, 0, 0},
       {2025, 6, 1, 14, 30, 0},
       "2025-06-01 16:00",
       8},
  };
  for (const auto& c : cases) {
    const std::int64_t now = *egyptEpoch(c.now);
    Reminder item;
    item.kind = ReminderKind::alarm;
    item.repeat = c.rule;
    item.dueLocal = c.last;
    item.dueMs = *egyptEpoch(c.last);
    const std::int64_t lastMs = item.dueMs;
    advanceRepeat(item, egyptClock(now), now);
    EXPECT_EQ(stamp(item.dueLocal), c.next) << c.what;
    EXPECT_EQ(stamp(egyptLocal(item.dueMs)), c.next) << c.what;
    EXPECT_EQ(item.dueMs - lastMs, static_cast<std::int64_t>(c.hoursAfter * kHourMs)) << c.what;
  }
}

TEST(AdvanceRepeat, AnAlarmInTheSkippedHalfHourRingsAtItsHourAgainTheDayAfter) {
  Reminder item;
  item.kind = ReminderKind::alarm;
  item.repeat = {kEveryDay, 0};
  item.dueLocal = {2025, 4, 24, 0, 30, 0};
  item.dueMs = *egyptEpoch(item.dueLocal);
  std::int64_t now = item.dueMs;
  advanceRepeat(item, egyptClock(now), now);
  EXPECT_EQ(stamp(egyptLocal(item.dueMs)), "2025-04-25 01:30");  // 00:30 did not exist
  now = item.dueMs;
  advanceRepeat(item, egyptClock(now), now);
  EXPECT_EQ(stamp(egyptLocal(item.dueMs)), "2025-04-26 00:30");
}

TEST(RepeatRule, WeekdaysAndIntervals) {
  EXPECT_EQ(weekdayOf({2026, 12, 17, 0, 0, 0}), 4);  // a Thursday
  EXPECT_EQ(weekdayOf({2024, 2, 29, 0, 0, 0}), 4);
  EXPECT_EQ(weekdayOf({1969, 12, 28, 0, 0, 0}), 0);
  EXPECT_EQ(nextByInterval(1000, 500, 1000), 1500);
  EXPECT_EQ(nextByInterval(1000, 500, 2600), 3000);
  EXPECT_EQ(nextByInterval(1000, 500, 3000), 3500);
}

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RepeatStore : ::testing::Test {
  TempDir dir;
  FakeReminderClock fake;  // Thursday 17 December 2026, 10:00, UTC+2
  std::filesystem::path file = dir.path / "Yaro" / "reminders.json";

  std::unique_ptr<ReminderStore> open() {
    auto s = std::make_unique<ReminderStore>(platform::fromPath(file), fake.clock());
    s->load();
    return s;
  }
  ReminderIntent said(const std::string& text) {
    const auto intent = readReminderIntent(text, normalize(text), utcPlusTwo(*fake.now));
    EXPECT_TRUE(intent) << text;
    return intent.value_or(ReminderIntent{});
  }
};

TEST_F(RepeatStore, TheRuleIsSaidBackKeptOnDiskAndSurvivesARestart) {
  auto store = open();
  EXPECT_EQ(store->answer(said("صحيني كل يوم الساعه 7")), "تمام، هصحيك كل يوم 7 الصبح.");
  EXPECT_EQ(store->answer(said("فكرني كل يوم الساعه 9 بالليل اخد الدوا")),
            "حاضر، هفكرك كل يوم 9 بالليل تاخد الدوا.");
  EXPECT_EQ(store->answer(said("كل ساعتين اشرب ميه")), "حاضر، هفكرك كل ساعتين تشرب ميه.");
  EXPECT_EQ(store->answer(said("صحيني أيام الشغل الساعه 6 ونص")),
            "تمام، هصحيك أيام الشغل 6 ونص الصبح.");
  EXPECT_EQ(store->answer(said("فكرني كل يوم اخد الدوا")), kRepeatNoTime);
  EXPECT_NE(readAll(file).find("\"repeat\""), std::string::npos);

  fake.advance(60'000);
  auto again = open();
  ASSERT_EQ(again->items().size(), 4u);
  EXPECT_EQ(again->answer(said("عندي تذكيرات ايه")),
            "عندك 4 حاجات: تذكير كل ساعتين تشرب ميه، تذكير كل يوم 9 بالليل تاخد الدوا، "
            "منبه كل يوم 7 الصبح، منبه أيام الشغل 6 ونص الصبح.");
}

TEST_F(RepeatStore, EachRingIsACopyTheRuleMovesOnAndAnUnansweredRingGivesWay) {
  auto store = open();
  store->answer(said("صحيني كل يوم الساعه 7"));
  const Reminder alarm = store->items()[0];
  EXPECT_EQ(stamp(alarm.dueLocal), "2026-12-18 07:00");

  *fake.now = alarm.dueMs;
  auto due = store->takeDue(*fake.now);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].of, alarm.id);
  EXPECT_NE(due[0].id, alarm.id);
  EXPECT_FALSE(repeats(due[0].repeat));
  EXPECT_TRUE(store->acknowledge(due[0].id));
  ASSERT_EQ(store->items().size(), 1u);
  EXPECT_EQ(store->items()[0].id, alarm.id);
  EXPECT_EQ(stamp(store->items()[0].dueLocal), "2026-12-19 07:00");

  // Not answered for two mornings: one card, the latest, not two.
  *fake.now = store->items()[0].dueMs;
  ASSERT_EQ(store->takeDue(*fake.now).size(), 1u);
  *fake.now += 24 * kHourMs;
  due = store->takeDue(*fake.now);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(store->items().size(), 2u);
  EXPECT_EQ(store->dueAt(*fake.now).size(), 1u);
  EXPECT_EQ(store->dueAt(*fake.now)[0].id, due[0].id);

  // Off for three days: after the restart it rings once, as missed, and moves past today.
  *fake.now += kHourMs * 3 * 24 + kHourMs * 5;
  auto later = open();
  due = later->takeDue(*fake.now);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_TRUE(later->missed(due[0]));
  EXPECT_EQ(stamp(later->items().back().dueLocal), "2026-12-24 07:00");
}

TEST_F(RepeatStore, SkippingTheNextRingAndCancellingTheRule) {
  auto store = open();
  store->answer(said("صحيني كل يوم الساعه 7"));
  store->answer(said("صحيني بكره الساعه 9"));
  EXPECT_EQ(store->answer(said("الغي منبه بكرة بس")), "تمام، لغيت منبه بكرة 7 الصبح بس.");
  auto items = store->items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(stamp(items[0].dueLocal), "2026-12-18 09:00");
  EXPECT_EQ(stamp(items[1].dueLocal), "2026-12-19 07:00");
  EXPECT_TRUE(repeats(items[1].repeat));

  EXPECT_EQ(store->answer(said("الغي منبه كل يوم")), "لغيت المنبه.");
  items = store->items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FALSE(repeats(items[0].repeat));  // the one-off stays
  EXPECT_EQ(store->answer(said("الغي منبه كل يوم")), kReminderNothingToCancel);
}

TEST(DecodeReminders, OlderFilesReadAndABadRuleLeavesItsItemOut) {
  const std::string item =
      R"({"id":"a1","kind":"alarm","due":1800000000000,"created":1700000000000,"duration":0,)"
      R"("local":[2027,1,15,7,0,0],"text":"","rung":false)";
  std::size_t leftOut = 0;
  const auto old = decodeReminders(R"({"items":[)" + item + "}]}", &leftOut);
  ASSERT_TRUE(old);
  ASSERT_EQ(old->size(), 1u);
  EXPECT_FALSE(repeats((*old)[0].repeat));
  EXPECT_EQ(leftOut, 0u);

  const auto withRule =
      decodeReminders(R"({"items":[)" + item + R"(,"repeat":{"days":[0,1,2,3,4]}}]})");
  ASSERT_TRUE(withRule && withRule->size() == 1);
  EXPECT_EQ((*withRule)[0].repeat.days, kWorkDays);
  const auto back = decodeReminders(encodeReminders(*withRule));
  ASSERT_TRUE(back && back->size() == 1);
  EXPECT_EQ((*back)[0].repeat.days, kWorkDays);

  for (const char* bad :
       {R"("repeat":{"days":[]})", R"("repeat":{"days":[7]})", R"("repeat":{"every":60000})",
        R"("repeat":{"every":90000000})", R"("repeat":{})", R"("repeat":"daily")",
        R"("repeat":{"days":[1],"every":3600000})", R"("of":5)"}) {
    leftOut = 0;
    const auto got = decodeReminders(R"({"items":[)" + item + "," + bad + "}]}", &leftOut);
    ASSERT_TRUE(got) << bad;
    EXPECT_TRUE(got->empty()) << bad;
    EXPECT_EQ(leftOut, 1u) << bad;
  }
}

}  // namespace
}  // namespace yaro
