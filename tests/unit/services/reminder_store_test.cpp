// The reminder store on a real file: what is confirmed is on disk, restarts keep it, a file
// that does not decode is kept aside, and the due logic follows an injected wall clock.
#include "services/reminder_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "core/reminder_words.h"
#include "services/reminder_feed.h"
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
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one item written over two lines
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

// One item of the file with `field` replaced by the raw JSON `value`.
std::string fileWith(const std::string& field, const std::string& value) {
  std::map<std::string, std::string> item = {
      {"id", "\"a1\""},         {"kind", "\"timer\""},
      {"due", "1797500000000"}, {"created", "1797499000000"},
      {"duration", "1000"},     {"local", "[2026,12,17,10,0,0]"},
      {"text", "\"\""},         {"rung", "false"}};
  item[field] = value;
  std::string out = "{\"items\":[{";
  for (const auto& [k, v] : item) out.append("\"").append(k).append("\":").append(v).append(",");
  out.back() = '}';
  return out + "]}";
}

TEST(DecodeReminders, EveryNumberIsRangeChecked) {
  ASSERT_EQ(decodeReminders(fileWith("id", "\"a1\"")).value().size(), 1u);
  struct Case {
    const char* field;
    std::string value;
  } outOfRange[] = {
      {"due", "-9223372036854775808"},  // INT64_MIN: a signed overflow on the first subtraction
      {"due", "-1"},
      {"due", "253402300800000"},  // the year 10000
      {"due", "18446744073709551615"},
      {"due", "1.5e12"},
      {"created", "9223372036854775807"},
      {"duration", "9223372036854775807"},
      {"duration", "2592000001"},  // a day past the 30-day bound
      {"duration", "-1000"},
      {"local", "[-2147483648,12,17,10,0,0]"},
      {"local", "[1099511627776,12,17,10,0,0]"},  // 2^40: would be cut to an int
      {"local", "[2026,13,17,10,0,0]"},
      {"local", "[2026,2,30,10,0,0]"},
      {"local", "[2026,12,0,10,0,0]"},
      {"local", "[2026,12,17,24,0,0]"},
      {"local", "[2026,12,17,10,60,0]"},
      {"local", "[2026,12,17,10,0,61]"},
      {"local", "[2026,12,17,10,0]"},
      {"id", "\"" + std::string(65, 'a') + "\""},
  };
  for (const auto& c : outOfRange) {
    std::size_t leftOut = 0;
    const auto items = decodeReminders(fileWith(c.field, c.value), &leftOut);
    ASSERT_TRUE(items) << c.field << " " << c.value;
    EXPECT_TRUE(items->empty()) << c.field << " " << c.value;
    EXPECT_EQ(leftOut, 1u) << c.field << " " << c.value;
  }
  const auto edge = decodeReminders(fileWith("duration", "2592000000"));
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->size(), 1u);  // the bound itself
}

TEST(CleanReminderText, ControlAndDirectionMarksGoAndTheWordsAreCapped) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"اكلم ماما", "اكلم ماما"},
      {"اكلم\u202Eماما", "اكلمماما"},  // the right-to-left override
      {"\u2066x\u2069 \u202Ay\u202C \u200Fz\u061C", "x y z"},
      {"a\x1b[31mb\x7f\u0085c", "a[31mbc"},
      {"one\ntwo\tthree\r", "one two three"},
      {std::string(301, 'x'), std::string(300, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanReminderText(c.in), c.want) << c.in;
  std::string arabic;
  for (int i = 0; i < 400; ++i) arabic += "ب";
  EXPECT_EQ(cleanReminderText(arabic), arabic.substr(0, 600));  // characters, not bytes
}

TEST_F(StoreFixture, TheWordsAreKeptCleanAndCappedWhenSetAndWhenLoaded) {
  auto store = open();
  store->answer(reminderAt({2026, 12, 17, 20, 0, 0}, "اكلم\u202E ماما\n" + std::string(400, 'x')));
  const auto kept = onDisk();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].text, "اكلم ماما " + std::string(290, 'x'));
  // A file written by hand (or by an older build) is cleaned as it is read.
  std::ofstream(file, std::ios::binary) << fileWith("text", "\"a\\u202Eb\"");
  const auto again = open()->items();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].text, "ab");
}

TEST_F(StoreFixture, ItemsOutOfRangeOrPastTheBoundAreSetAsideWithTheWholeFile) {
  // A few good items among bad ones: the good are kept, the file as it was stays aside.
  std::filesystem::create_directories(file.parent_path());
  std::string content = "{\"items\":[";
  const std::int64_t soon = *fake.now + kMinute;
  for (std::size_t i = 0; i < kMaxPendingReminders + 7; ++i) {
    const auto local = utcPlusTwo(soon + std::int64_t(i) * kMinute);
    content += "{\"id\":\"i" + std::to_string(i) +
               "\",\"kind\":\"timer\",\"due\":" + std::to_string(soon + std::int64_t(i) * kMinute) +
               ",\"created\":" + std::to_string(*fake.now) +
               ",\"duration\":" + std::to_string((i + 1) * kMinute) + ",\"local\":[" +
               std::to_string(local.year) + "," + std::to_string(local.month) + "," +
               std::to_string(local.day) + "," + std::to_string(local.hour) + "," +
               std::to_string(local.minute) + "," + std::to_string(local.second) +
               "],\"text\":\"\",\"rung\":false},";
  }
  content +=
      "{\"id\":\"bad\",\"kind\":\"timer\",\"due\":-9223372036854775808,\"created\":0,"
      "\"duration\":0,\"local\":[2026,1,1,0,0,0],\"text\":\"\",\"rung\":false}]}";
  std::ofstream(file, std::ios::binary) << content;
  ReminderStore store(platform::fromPath(file), fake.clock());
  const std::string note = store.load();
  const auto aside = file.string() + ".bad-" + std::to_string(*fake.now);
  EXPECT_NE(note.find("8 items"), std::string::npos) << note;
  EXPECT_NE(note.find(aside), std::string::npos) << note;
  EXPECT_EQ(readAll(aside), content);
  const auto items = store.items();
  ASSERT_EQ(items.size(), kMaxPendingReminders);
  EXPECT_EQ(items.front().id, "i0");  // the soonest are kept
  EXPECT_EQ(items.back().id, "i" + std::to_string(kMaxPendingReminders - 1));
  EXPECT_EQ(onDisk().size(), kMaxPendingReminders);  // written anew

  // A file past the size bound is not read at all.
  std::filesystem::remove(aside);
  std::ofstream(file, std::ios::binary) << content << std::string(kMaxReminderFileBytes, ' ');
  fake.advance(1);
  ReminderStore big(platform::fromPath(file), fake.clock());
  EXPECT_NE(big.load().find("unreadable file kept as"), std::string::npos);
  EXPECT_TRUE(big.items().empty());
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(StoreFixture, TemporaryFilesLeftByACrashAreRemovedAtStart) {
  auto store = open();
  store->answer(timer(kMinute));
  const auto folder = file.parent_path();
  const std::vector<std::string> stale = {".reminders.json.AbC123", ".reminders.json.zzzzzz",
                                          "reminders.json.tmp4242-7"};
  const std::vector<std::string> kept = {"reminders.json", ".reminders.json.toolong1",
                                         ".access.key.AbC123", "notes.txt"};
  for (const auto& name : stale) std::ofstream(folder / name) << "{";
  for (const auto& name : kept)
    if (name != "reminders.json") std::ofstream(folder / name) << "{";
  EXPECT_EQ(open()->items().size(), 1u);
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    left.insert(e.path().filename().string());
#ifdef _WIN32
  const std::set<std::string> want = {"reminders.json",         ".reminders.json.toolong1",
                                      ".access.key.AbC123",     "notes.txt",
                                      ".reminders.json.AbC123", ".reminders.json.zzzzzz"};
#else
  const std::set<std::string> want = {"reminders.json", ".reminders.json.toolong1",
                                      ".access.key.AbC123", "notes.txt",
                                      "reminders.json.tmp4242-7"};
#endif
  EXPECT_EQ(left, want);
}

TEST_F(StoreFixture, AChangeThatCannotBeWrittenIsAnsweredSoAndNotKept) {
  auto store = open();
  store->answer(timer(5 * kMinute));
  store->answer(timer(9 * kMinute));
  const auto before = store->items();
  // The folder becomes a file: every write from now on fails, as on a full disk.
  const auto folder = file.parent_path();
  std::filesystem::rename(folder, dir.path / "moved");
  std::ofstream(folder) << "x";
  const int changesBefore = changes;

  EXPECT_EQ(store->answer(timer(kMinute)), kReminderNotSaved);
  EXPECT_EQ(store->answer(cancelOf(ReminderKind::timer, true)), kReminderNotSaved);
  EXPECT_FALSE(store->snooze(before[0].id));
  EXPECT_FALSE(store->acknowledge(before[0].id));
  EXPECT_FALSE(store->cancel(before[1].id));
  const auto after = store->items();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_EQ(after[i].dueMs, before[i].dueMs);
  }
  EXPECT_EQ(changes, changesBefore);
  const Status written = store->lastWrite();
  ASSERT_FALSE(written.ok());
  EXPECT_NE(written.error().find(platform::fromPath(file)), std::string::npos) << written.error();
  EXPECT_EQ(written.error().find("key"), std::string::npos) << written.error();

  // Room again: the next change is written and kept.
  std::filesystem::remove(folder);
  std::filesystem::rename(dir.path / "moved", folder);
  EXPECT_NE(store->answer(timer(kMinute)), kReminderNotSaved);
  EXPECT_EQ(onDisk().size(), 3u);
}

TEST_F(StoreFixture, AMissingFileIsAnEmptyListWithNothingToSay) {
  auto store = ReminderStore(platform::fromPath(file), fake.clock());
  EXPECT_EQ(store.load(), "");
  EXPECT_FALSE(store.anyPending());
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(StoreFixture, RefusesTheFiftyFirstAndAnythingPastThirtyDays) {
  auto store = open();
  EXPECT_EQ(store->answer(timer(kMaxReminderAheadMs + 1)), kReminderTooFar);
  EXPECT_EQ(store->answer(reminderAt({2027, 1, 20, 9, 0, 0}, "")), kReminderTooFar);
  EXPECT_FALSE(store->anyPending());
  EXPECT_NE(store->answer(timer(kMaxReminderAheadMs)), kReminderTooFar);  // the bound itself
  ASSERT_TRUE(store->anyPending());
  EXPECT_TRUE(store->cancel(store->items()[0].id));
  for (std::size_t i = 0; i < kMaxPendingReminders; ++i)
    store->answer(timer(static_cast<std::int64_t>(i + 1) * kMinute));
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
  fake.advance(std::int64_t{2} * 3600'000);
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

TEST_F(StoreFixture, ARingSoundsInOneWindowOnceAcrossReconnectsAndASnoozeRingsAnew) {
  auto store = open();
  ReminderFeed feed;
  store->answer(timer(3000));
  const std::string id = store->items()[0].id;
  const auto connect = [&] {
    auto sub = feed.subscribe();
    offerOnConnect(*store, feed, *sub, "");
    return sub;
  };
  const auto sounds = [&id](ReminderFeed::Subscription& sub) {
    std::vector<bool> out;
    const auto frames = sub.next(std::chrono::milliseconds(0));
    if (!frames) return std::vector<bool>{false, false, false};  // closed: never expected
    for (const auto& f : *frames) {
      EXPECT_NE(f.find("\"id\":\"" + id + "\""), std::string::npos) << f;
      out.push_back(f.find("\"sound\":true") != std::string::npos);
    }
    return out;
  };
  {
    auto early = connect();
    EXPECT_TRUE(sounds(*early).empty());  // not due yet
    early->leave();
  }
  fake.advance(3000);
  EXPECT_EQ(ringDue(*store, feed, *fake.now, ""), 1u);  // no page open: it waits
  auto first = connect();
  EXPECT_EQ(sounds(*first), std::vector<bool>{true});
  auto second = connect();
  EXPECT_EQ(sounds(*second), std::vector<bool>{false});
  second->leave();
  auto reload = connect();
  EXPECT_EQ(sounds(*reload), std::vector<bool>{false});  // a reconnect shows the card only
  reload->leave();

  EXPECT_TRUE(store->snooze(id));
  auto third = connect();
  EXPECT_TRUE(sounds(*third).empty());
  fake.advance(kSnoozeMs);
  EXPECT_EQ(ringDue(*store, feed, *fake.now, ""), 1u);
  EXPECT_EQ(sounds(*third), std::vector<bool>{true});  // the newest window sounds it
  EXPECT_EQ(sounds(*first), std::vector<bool>{false});
  EXPECT_TRUE(store->acknowledge(id));
  EXPECT_TRUE(sounds(*connect()).empty());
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
