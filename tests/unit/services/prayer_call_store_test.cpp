// The call to prayer in the reminder store, on a stand-in prayer table: one item however often
// it is asked for, listed by its place, each prayer rung as a copy that names it, kept across a
// restart, moved when the home place changes, not called late, and counted in the bound.
#include <gtest/gtest.h>

#include <memory>

#include "core/normalize.h"
#include "core/reminder_words.h"
#include "services/reminder_store.h"
#include "support/fake_reminder_clock.h"
#include "support/test_env.h"

namespace yaro {
namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;

// Prayers every three hours from midnight UTC, named in turn; a second place an hour later.
struct FakePrayers {
  std::shared_ptr<std::string> place = std::make_shared<std::string>("إسكندرية");
  PrayerSource source() const {
    return PrayerSource{
        [p = place] { return *p; },
        [p = place](std::int64_t after) -> std::optional<PrayerCall> {
          static const char* const kNames[] = {"الفجر", "الضهر", "العصر", "المغرب", "العشا"};
          const std::int64_t shift = *p == "إسكندرية" ? 0 : kHourMs;
          const std::int64_t step = 3 * kHourMs;
          const std::int64_t n = (after - shift) / step + 1;
          return PrayerCall{n * step + shift, kNames[n % 5]};
        }};
  }
};

struct PrayerCallStore : ::testing::Test {
  TempDir dir;
  FakeReminderClock fake;  // Thursday 17 December 2026, 10:00, UTC+2 (08:00 UTC)
  FakePrayers prayers;
  std::filesystem::path file = dir.path / "Yaro" / "reminders.json";

  std::unique_ptr<ReminderStore> open() {
    auto s = std::make_unique<ReminderStore>(platform::fromPath(file), fake.clock());
    s->load();
    s->setPrayerSource(prayers.source());
    return s;
  }
  std::string ask(ReminderStore& store, const std::string& text) {
    const auto intent = readReminderIntent(text, normalize(text), utcPlusTwo(*fake.now));
    EXPECT_TRUE(intent) << text;
    return intent ? store.answer(*intent) : "";
  }
};

TEST_F(PrayerCallStore, OnOnceListedByPlaceRungByNameAndKeptAcrossARestart) {
  auto store = open();
  EXPECT_EQ(ask(*store, "نبهني بالصلاة"), "تمام يا دابيل، هنبهك عند كل صلاة في إسكندرية.");
  EXPECT_EQ(ask(*store, "فكرني بكل صلاة"), "تمام يا دابيل، هنبهك عند كل صلاة في إسكندرية.");
  ASSERT_EQ(store->items().size(), 1u);
  const Reminder call = store->items()[0];
  EXPECT_EQ(call.dueMs - fake.clock().nowMs(), kHourMs);  // 09:00 UTC, the next in the table
  EXPECT_EQ(ask(*store, "فكرني الساعه 5 العصر اكلم ماما"), "حاضر، هفكرك الساعة 5 المسا تكلم ماما.");
  EXPECT_EQ(ask(*store, "عندي تذكيرات ايه"),
            "عندك حاجتين: تنبيه الصلاة في إسكندرية، تذكير الساعة 5 المسا تكلم ماما.");

  *fake.now = call.dueMs;
  auto due = store->takeDue(*fake.now);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].of, call.id);
  EXPECT_EQ(reminderDueSentence(due[0], "", false), "يا دابيل، أذان " + call.text + ".");
  EXPECT_TRUE(store->dueAt(*fake.now).size() == 1 && store->dueAt(*fake.now)[0].id == due[0].id);
  EXPECT_TRUE(store->acknowledge(due[0].id));

  const auto after = open();
  const auto items = after->items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, call.id);
  EXPECT_EQ(items[0].dueMs, call.dueMs + 3 * kHourMs);
  EXPECT_NE(items[0].text, call.text);

  EXPECT_EQ(ask(*after, "بطل تنبيه الصلاة"), "تمام، لغيت تنبيه الصلاة.");
  EXPECT_EQ(after->items().size(), 1u);
  EXPECT_EQ(ask(*after, "الغي تنبيه الصلاة"), kPrayerCallNone);
}

TEST_F(PrayerCallStore, FollowsTheHomePlaceAndIsNotCalledLate) {
  auto store = open();
  ask(*store, "نبهني بالصلاة");
  const std::int64_t first = store->items()[0].dueMs;
  *prayers.place = "طنطا";
  store->followHomePlace();
  EXPECT_EQ(store->items()[0].dueMs, first + kHourMs);
  EXPECT_EQ(ask(*store, "عندي تذكيرات ايه"), "عندك تنبيه الصلاة في طنطا.");

  // Off for a day: at the start nothing rings for the prayers missed, the next one is set.
  *fake.now += 24 * kHourMs;
  auto later = open();
  EXPECT_TRUE(later->takeDue(*fake.now).empty());
  EXPECT_GT(later->items()[0].dueMs, *fake.now);
  EXPECT_LE(later->items()[0].dueMs, *fake.now + 3 * kHourMs);
}

TEST_F(PrayerCallStore, CountsAgainstTheBound) {
  auto store = open();
  for (std::size_t i = 0; i < kMaxPendingReminders; ++i) {
    ReminderIntent timer;
    timer.kind = ReminderKind::timer;
    timer.durationMs = static_cast<std::int64_t>(i + 1) * kMinuteMs;
    store->answer(timer);
  }
  EXPECT_EQ(ask(*store, "نبهني بالصلاة"), kReminderTooMany);
  EXPECT_EQ(store->items().size(), kMaxPendingReminders);
}

TEST_F(PrayerCallStore, WithoutPrayerTimesNothingIsKept) {
  ReminderStore store(platform::fromPath(file), fake.clock());
  store.load();
  EXPECT_EQ(ask(store, "نبهني بالصلاة"), kPrayerCallNoTimes);
  EXPECT_TRUE(store.items().empty());
}

}  // namespace
}  // namespace yaro
