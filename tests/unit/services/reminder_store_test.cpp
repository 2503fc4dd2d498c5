// The reminder store on a real file: what is confirmed is on disk, restarts keep it, a file
// that does not decode is kept aside, and the due logic follows an injected wall clock.
#include "services/reminder_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/reminder_words.h"
#include "services/reminder_ring.h"
#include "support/fake_reminder_clock.h"
#include "support/test_env.h"

namespace yaro {
namespace {

constexpr std::int64_t kMinute = 60'000;

ReminderIntent timer(std::int64_t ms) {
  ReminderIntent i;
  i.kind = ReminderKind::timer;
  i.durationMs = ms;
  return i;
}

ReminderIntent reminderAt(const LocalDateTime& at, std::string text) {
  ReminderIntent i;
  i.kind = ReminderKind::reminder;
  i.at = at;
  i.text = std::move(text);
  return i;
}

ReminderIntent alarmAt(const LocalDateTime& at) {
  ReminderIntent i;
  i.kind = ReminderKind::alarm;
  i.at = at;
  return i;
}

ReminderIntent cancelOf(ReminderKind kind, bool all) {
  ReminderIntent i;
  i.verb = ReminderVerb::cancel;
  i.kind = kind;
  i.kindNamed = true;
  i.all = all;
  return i;
}

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct StoreFixture : ::testing::Test {
  TempDir dir;
  FakeReminderClock fake;
  std::filesystem::path file = dir.path / "Yaro" / "reminders.json";
  int changes = 0;

  std::unique_ptr<ReminderStore> open() {
    auto s = std::make_unique<ReminderStore>(platform::fromPath(file), fake.clock(),
                                             [this] { ++changes; });
    s->load();
    return s;
  }
  std::vector<Reminder> onDisk() {
    auto items = decodeReminders(readAll(file));
    EXPECT_TRUE(items.has_value()) << readAll(file);
    return items.value_or(std::vector<Reminder>{});
  }
};

TEST_F(StoreFixture, EverySetIsOnDiskWhenAnsweredAndSurvivesARestart) {
  auto store = open();
  const LocalDateTime evening{2026, 12, 17, 20, 0, 0};
  const LocalDateTime morning{2026, 12, 18, 7, 0, 0};
  store->answer(reminderAt(evening, "اكلم ماما"));
  EXPECT_EQ(onDisk().size(), 1u);  // written before the answer went out
  store->answer(timer(5 * kMinute));
  EXPECT_EQ(onDisk().size(), 2u);
  store->answer(alarmAt(morning));
  EXPECT_EQ(changes, 3);

  const auto before = store->items();
  ASSERT_EQ(before.size(), 3u);
  EXPECT_EQ(before[0].kind, ReminderKind::timer);  // soonest first
  EXPECT_EQ(before[0].dueMs, *fake.now + 5 * kMinute);
  EXPECT_EQ(before[0].durationMs, 5 * kMinute);
  EXPECT_EQ(before[1].dueMs, fromUtcPlusTwo(evening));
  EXPECT_EQ(before[1].text, "اكلم ماما");
  EXPECT_EQ(before[2].kind, ReminderKind::alarm);
  EXPECT_EQ(before[2].dueLocal.day, 18);

  fake.advance(kMinute);
  const auto again = open()->items();
  ASSERT_EQ(again.size(), before.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].id, before[i].id);
    EXPECT_EQ(again[i].kind, before[i].kind);
    EXPECT_EQ(again[i].dueMs, before[i].dueMs);
    EXPECT_EQ(again[i].durationMs, before[i].durationMs);
    EXPECT_EQ(again[i].text, before[i].text);
    EXPECT_EQ(again[i].dueLocal.hour, before[i].dueLocal.hour);
    EXPECT_NE(again[i].id, again[(i + 1) % again.size()].id);
  }
}

TEST_F(StoreFixture, AFileThatDoesNotDecodeIsKeptAsideAndTheListStartsEmpty) {
  const char* bad[] = {
      "",
      "not json at all",
      "{\"items\": [",
      "[]",
      "{\"items\": {}}",
      "{\"items\": [{\"id\": \"a\"}]}",
      "{\"items\": [{\"id\":\"a\",\"kind\":\"nap\",\"due\":1,\"created\":1,\"duration\":0,"
      "\"local\":[2026,1,1,0,0,0],\"text\":\"\",\"rung\":false}]}",
  };
  for (const char* content : bad) {
    SCOPED_TRACE(content);
    std::filesystem::remove_all(file.parent_path());
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    auto store = ReminderStore(platform::fromPath(file), fake.clock());
    const std::string note = store.load();
    EXPECT_NE(note.find("kept as"), std::string::npos) << note;
    EXPECT_TRUE(store.items().empty());
    EXPECT_FALSE(std::filesystem::exists(file));
    const auto aside = file.string() + ".bad-" + std::to_string(*fake.now);
    ASSERT_TRUE(std::filesystem::exists(aside));
    EXPECT_EQ(readAll(aside), content);
    // The new list is written over a fresh file, the old one untouched beside it.
    store.answer(timer(kMinute));
    EXPECT_EQ(onDisk().size(), 1u);
    EXPECT_EQ(readAll(aside), content);
    fake.advance(1);
  }
}

TEST_F(StoreFixture, AMissingFileIsAnEmptyListWithNothingToSay) {
  auto store = ReminderStore(platform::fromPath(file), fake.clock());
  EXPECT_EQ(store.load(), "");
  EXPECT_FALSE(store.anyPending());
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(StoreFixture, RefusesTheFiftyFirstAndAnythingPastThirtyDays) {
  auto store = open();
  EXPECT_EQ(store->answer(timer(kMaxReminderAheadMs + 1000)), kReminderTooFar);
  EXPECT_EQ(store->answer(reminderAt({2027, 1, 20, 9, 0, 0}, "")), kReminderTooFar);
  EXPECT_FALSE(store->anyPending());
  for (std::size_t i = 0; i < kMaxPendingReminders; ++i) store->answer(timer((i + 1) * kMinute));
  EXPECT_EQ(store->answer(timer(kMinute)), kReminderTooMany);
  EXPECT_EQ(onDisk().size(), kMaxPendingReminders);
  ReminderIntent unparsed;
  unparsed.unparsed = true;
  EXPECT_EQ(store->answer(unparsed), kReminderUnparsed);
}

TEST_F(StoreFixture, CancelTakesTheSoonestOfItsKindOrAllOfItWithAll) {
  auto store = open();
  EXPECT_EQ(store->answer(cancelOf(ReminderKind::timer, false)), kReminderNothingToCancel);
  store->answer(timer(10 * kMinute));
  store->answer(timer(3 * kMinute));
  store->answer(timer(7 * kMinute));
  store->answer(alarmAt({2026, 12, 18, 7, 0, 0}));
  const int before = changes;
  EXPECT_EQ(store->answer(cancelOf(ReminderKind::reminder, true)), kReminderNothingToCancel);
  EXPECT_EQ(changes, before);

  EXPECT_EQ(store->answer(cancelOf(ReminderKind::timer, false)),
            reminderCancelReply(ReminderKind::timer, 1, false));
  auto left = onDisk();
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0].durationMs, 7 * kMinute);  // the 3-minute one went

  EXPECT_EQ(store->answer(cancelOf(ReminderKind::timer, true)),
            reminderCancelReply(ReminderKind::timer, 2, true));
  left = onDisk();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].kind, ReminderKind::alarm);
  EXPECT_EQ(changes, before + 2);
}

ReminderIntent changeOf(ReminderKind kind, std::int64_t ms) {
  ReminderIntent i;
  i.verb = ReminderVerb::change;
  i.kind = kind;
  i.kindNamed = true;
  i.changeMs = ms;
  return i;
}

ReminderIntent statusOfTimers() {
  ReminderIntent i;
  i.verb = ReminderVerb::status;
  i.kind = ReminderKind::timer;
  i.kindNamed = true;
  return i;
}

// Asking how long is left or moving a timer never adds one; a change moves the soonest running
// item of its kind, on disk, and refuses to go below nothing.
TEST_F(StoreFixture, StatusAndChangeWorkOnTheRunningTimerWithoutAddingOne) {
  auto store = open();
  EXPECT_EQ(store->answer(statusOfTimers()), kNoTimerRunning);
  EXPECT_EQ(store->answer(changeOf(ReminderKind::timer, 5 * kMinute)), kNoTimerRunning);
  EXPECT_EQ(store->answer(changeOf(ReminderKind::alarm, -5 * kMinute)), "مفيش منبه متظبط دلوقتي.");
  EXPECT_TRUE(store->items().empty());
  EXPECT_EQ(changes, 0);

  store->answer(timer(5 * kMinute));
  store->answer(alarmAt({2026, 12, 18, 7, 0, 0}));
  fake.advance(50'000);
  EXPECT_EQ(store->answer(statusOfTimers()), "فاضل على التايمر 4 دقايق و10 ثواني.");
  EXPECT_EQ(store->answer(changeOf(ReminderKind::timer, 5 * kMinute)),
            "تمام، زودت 5 دقايق. فاضل 9 دقايق و10 ثواني.");
  auto items = onDisk();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, ReminderKind::timer);
  EXPECT_EQ(items[0].dueMs, *fake.now + 550'000);
  EXPECT_EQ(items[0].durationMs, 10 * kMinute);
  EXPECT_EQ(store->answer(changeOf(ReminderKind::timer, -2 * kMinute)),
            "تمام، نقصت دقيقتين. فاضل 7 دقايق و10 ثواني.");
  EXPECT_EQ(store->answer(changeOf(ReminderKind::timer, -8 * kMinute)),
            "فاضل على التايمر 7 دقايق و10 ثواني بس.");
  EXPECT_EQ(store->answer(changeOf(ReminderKind::timer, 0)), kReminderUnparsed);
  EXPECT_EQ(onDisk()[0].dueMs, *fake.now + 430'000);

  // The alarm moves to a clock time and says it.
  EXPECT_EQ(store->answer(changeOf(ReminderKind::alarm, 10 * kMinute)),
            "هصحيك بكرة 7 و10 دقايق الصبح.");
  items = onDisk();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].dueMs, fromUtcPlusTwo({2026, 12, 18, 7, 10, 0}));
  EXPECT_EQ(items[1].dueLocal.minute, 10);
  EXPECT_EQ(changes, 2 + 3);

  store->answer(timer(kMinute));
  EXPECT_EQ(store->answer(statusOfTimers()),
            "عندك تايمرين: فاضل على الأول دقيقة، وعلى التاني 7 دقايق و10 ثواني.");
}

TEST_F(StoreFixture, CancellingSeveralKindsAtOnceCountsThings) {
  auto store = open();
  store->answer(timer(5 * kMinute));
  store->answer(alarmAt({2026, 12, 18, 7, 0, 0}));
  store->answer(reminderAt({2026, 12, 18, 9, 0, 0}, "اكلم ماما"));
  ReminderIntent all;
  all.verb = ReminderVerb::cancel;
  all.all = true;
  EXPECT_EQ(store->answer(all), "لغيت 3 حاجات.");
  EXPECT_TRUE(onDisk().empty());
}

// A scheduled shutdown is listed and cancelled like the rest; one whose time passed while the
// assistant was off is dropped at start, never carried out late.
TEST_F(StoreFixture, AScheduledShutdownIsListedCancelledAndDroppedWhenMissed) {
  ReminderIntent shutdown;
  shutdown.kind = ReminderKind::shutdown;
  shutdown.durationMs = 3600'000;
  {
    auto store = open();
    EXPECT_EQ(store->answer(shutdown), "تمام، هقفل الجهاز بعد ساعة.");
    ReminderIntent list;
    list.verb = ReminderVerb::list;
    EXPECT_EQ(store->answer(list), "عندك قفل الجهاز بعد ساعة.");
    EXPECT_EQ(store->answer(cancelOf(ReminderKind::shutdown, false)), "لغيت قفل الجهاز.");
    EXPECT_TRUE(onDisk().empty());
    store->answer(shutdown);
    store->answer(timer(kMinute));
    EXPECT_TRUE(store->takePowerDue(*fake.now + 7200'000, false).empty());  // not rung yet
  }
  fake.advance(2 * 3600'000);
  auto store = open();
  const auto items = store->items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, ReminderKind::timer);
  EXPECT_EQ(onDisk().size(), 1u);
}

TEST_F(StoreFixture, ListNamesOnlyTheKindAskedForUnlessRemindersInGeneral) {
  auto store = open();
  store->answer(timer(5 * kMinute));
  store->answer(alarmAt({2026, 12, 18, 7, 0, 0}));
  const auto all = store->items();
  const LocalDateTime now = utcPlusTwo(*fake.now);
  ReminderIntent list;
  list.verb = ReminderVerb::list;
  EXPECT_EQ(store->answer(list), reminderListReply(all, *fake.now, now));
  list.kindNamed = true;
  list.kind = ReminderKind::reminder;
  EXPECT_EQ(store->answer(list), reminderListReply(all, *fake.now, now));
  list.kind = ReminderKind::alarm;
  EXPECT_EQ(store->answer(list), reminderListReply({all[1]}, *fake.now, now));
  EXPECT_EQ(changes, 2);  // listing changes nothing
}

TEST_F(StoreFixture, RingsOnceWhenDueAndUntilAcknowledgedOnEveryConnect) {
  auto store = open();
  store->answer(timer(3000));
  store->answer(timer(60'000));
  const std::string first = store->items()[0].id;
  EXPECT_TRUE(store->takeDue(*fake.now + 2999).empty());
  // Past its time (a laptop waking from sleep): rung at the first look.
  fake.advance(10'000);
  auto due = store->takeDue(*fake.now);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].id, first);
  EXPECT_TRUE(onDisk()[0].rung);
  EXPECT_TRUE(store->takeDue(*fake.now).empty());  // once
  EXPECT_EQ(store->dueAt(*fake.now).size(), 1u);   // but every page that connects gets it

  EXPECT_TRUE(store->snooze(first));
  EXPECT_TRUE(store->dueAt(*fake.now).empty());
  auto items = store->items();
  EXPECT_EQ(items[1].id, first);  // now after the 60 s timer
  EXPECT_EQ(items[1].dueMs, *fake.now + kSnoozeMs);
  EXPECT_FALSE(items[1].rung);
  EXPECT_EQ(store->takeDue(*fake.now + kSnoozeMs).size(), 2u);

  EXPECT_TRUE(store->acknowledge(first));
  EXPECT_FALSE(store->acknowledge(first));
  EXPECT_FALSE(store->snooze("no-such-id"));
  EXPECT_FALSE(store->cancel(""));
  EXPECT_TRUE(store->cancel(store->items()[0].id));
  EXPECT_FALSE(store->anyPending());
  EXPECT_TRUE(onDisk().empty());
}

TEST_F(StoreFixture, ItemsDueWhileNotRunningAreMissed) {
  {
    auto store = open();
    store->answer(timer(kMinute));
    store->answer(alarmAt({2026, 12, 17, 12, 0, 0}));
  }
  fake.advance(30 * kMinute);  // the assistant was off past the timer, not past the alarm
  auto store = open();
  const auto items = store->items();
  EXPECT_TRUE(store->missed(items[0]));
  EXPECT_FALSE(store->missed(items[1]));
  const std::string missedSay = dueSay(*store, items[0], "");
  EXPECT_EQ(missedSay.rfind("فاتك: ", 0), 0u) << missedSay;
  EXPECT_EQ(missedSay, "فاتك: " + reminderDueSentence(items[0], "", false));
  EXPECT_EQ(dueSay(*store, items[1], "line"), reminderDueSentence(items[1], "line", false));
}

}  // namespace
}  // namespace yaro
