#include "core/reminder_words.h"

#include <gtest/gtest.h>

namespace yaro {
namespace {

constexpr std::int64_t kS = 1000;
constexpr std::int64_t kH = 3600;  // seconds
constexpr std::int64_t kD = 86400;
constexpr LocalDateTime kNow{2026, 12, 17, 10, 26, 30};
constexpr std::int64_t kNowMs = 1'797'503'190'000;  // any fixed instant: only differences count

Reminder timer(std::int64_t durationMs, std::int64_t leftMs) {
  Reminder r;
  r.kind = ReminderKind::timer;
  r.durationMs = durationMs;
  r.dueMs = kNowMs + leftMs;
  return r;
}

Reminder atClock(ReminderKind kind, LocalDateTime due, std::string text = "") {
  Reminder r;
  r.kind = kind;
  r.dueLocal = due;
  r.text = std::move(text);
  r.dueMs = kNowMs + 3600 * kS;  // not read for clock times
  return r;
}

Reminder after(ReminderKind kind, std::int64_t durationMs, std::int64_t leftMs,
               std::string text = "") {
  Reminder r = timer(durationMs, leftMs);
  r.kind = kind;
  r.text = std::move(text);
  return r;
}

TEST(DurationWords, CountsUnitsFractionsAndSums) {
  struct Case {
    std::int64_t seconds;
    const char* words;
  } cases[] = {
      {1, "ثانية"},
      {2, "ثانيتين"},
      {3, "3 ثواني"},
      {10, "10 ثواني"},
      {11, "11 ثانية"},
      {59, "59 ثانية"},
      {60, "دقيقة"},
      {90, "دقيقة و30 ثانية"},
      {120, "دقيقتين"},
      {300, "5 دقايق"},
      {600, "10 دقايق"},
      {660, "11 دقيقة"},
      {900, "ربع ساعة"},
      {1200, "20 دقيقة"},
      {1800, "نص ساعة"},
      {2700, "45 دقيقة"},
      {3600, "ساعة"},
      {4200, "ساعة و10 دقايق"},
      {5400, "ساعة و30 دقيقة"},
      {7200, "ساعتين"},
      {9000, "ساعتين و30 دقيقة"},
      {3 * kH, "3 ساعات"},
      {12 * kH, "12 ساعة"},
      {86400, "يوم"},
      {2 * kD, "يومين"},
      {3 * kD, "3 أيام"},
      {11 * kD, "11 يوم"},
      {30 * kD, "30 يوم"},
      {kD + kH + 60 + 1, "يوم وساعة ودقيقة وثانية"},
      {2 * kD + 900, "يومين و15 دقيقة"},
  };
  for (const auto& c : cases) EXPECT_EQ(durationWords(c.seconds * kS), c.words) << c.seconds;
  EXPECT_EQ(durationWords(1500), "ثانيتين");  // part of a second counts as a whole one
}

TEST(WhenWords, DurationsAndClockTimesWithTheirDay) {
  struct Case {
    Reminder item;
    LocalDateTime now;
    const char* words;
  } cases[] = {
      {after(ReminderKind::reminder, 3600 * kS, 0), kNow, "بعد ساعة"},
      {after(ReminderKind::alarm, 900 * kS, 0), kNow, "بعد ربع ساعة"},
      {atClock(ReminderKind::reminder, {2026, 12, 17, 20, 0, 0}), kNow, "الساعة 8 مساءً"},
      {atClock(ReminderKind::reminder, {2026, 12, 17, 12, 0, 0}), kNow, "الساعة 12 مساءً"},
      {atClock(ReminderKind::reminder, {2026, 12, 17, 19, 30, 0}), kNow, "الساعة 7 و30 دقيقة مساءً"},
      {atClock(ReminderKind::alarm, {2026, 12, 18, 9, 0, 0}), kNow, "بكرة الساعة 9 صباحاً"},
      {atClock(ReminderKind::alarm, {2026, 12, 18, 0, 5, 0}), kNow,
       "بكرة الساعة 12 و5 دقيقة صباحاً"},
      {atClock(ReminderKind::reminder, {2026, 12, 19, 17, 30, 0}), kNow,
       "بعد بكرة الساعة 5 و30 دقيقة مساءً"},
      {atClock(ReminderKind::reminder, {2027, 1, 1, 7, 0, 0}),
       {2026, 12, 31, 23, 50, 0},
       "بكرة الساعة 7 صباحاً"},
      {atClock(ReminderKind::reminder, {2028, 3, 1, 7, 0, 0}),
       {2028, 2, 28, 23, 50, 0},
       "بعد بكرة الساعة 7 صباحاً"},
  };
  for (const auto& c : cases) EXPECT_EQ(whenWords(c.item, c.now), c.words) << c.words;
}

TEST(ReminderSentences, SetAndDue) {
  const Reminder fiveMinutes = timer(300 * kS, 300 * kS);
  const Reminder callMum = after(ReminderKind::reminder, 3600 * kS, 3600 * kS, "اكلم ماما");
  const Reminder bare = after(ReminderKind::reminder, 900 * kS, 900 * kS);
  const Reminder meeting = atClock(ReminderKind::reminder, {2026, 12, 18, 9, 0, 0}, "الاجتماع");
  const Reminder alarm = atClock(ReminderKind::alarm, {2026, 12, 18, 6, 30, 0});
  struct Case {
    std::string got;
    const char* want;
  } cases[] = {
      {reminderSetReply(fiveMinutes, kNow), "تمام يا دابيل، تايمر 5 دقايق بدأ."},
      {reminderSetReply(callMum, kNow), "حاضر، هفكرك بعد ساعة: اكلم ماما."},
      {reminderSetReply(bare, kNow), "حاضر، هفكرك بعد ربع ساعة."},
      {reminderSetReply(meeting, kNow), "حاضر، هفكرك بكرة الساعة 9 صباحاً: الاجتماع."},
      {reminderSetReply(alarm, kNow), "تمام، المنبه على بكرة الساعة 6 و30 دقيقة صباحاً."},
      {reminderDueSentence(fiveMinutes, "x", false), "التايمر بتاع 5 دقايق خلص يا دابيل."},
      {reminderDueSentence(fiveMinutes, "x", true), "فاتك: التايمر بتاع 5 دقايق خلص يا دابيل."},
      {reminderDueSentence(callMum, "x", false), "بفكرك يا دابيل: اكلم ماما."},
      {reminderDueSentence(bare, "x", false), "بفكرك يا دابيل!"},
      {reminderDueSentence(bare, "x", true), "فاتك: بفكرك يا دابيل!"},
      {reminderDueSentence(alarm, "الساعة دلوقتي 6 و30 دقيقة صباحاً", false),
       "المنبه يا دابيل! الساعة دلوقتي 6 و30 دقيقة صباحاً"},
      {reminderDueSentence(alarm, "الساعة دلوقتي 6 و30 دقيقة صباحاً", true),
       "فاتك: المنبه يا دابيل! الساعة دلوقتي 6 و30 دقيقة صباحاً"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(ReminderSentences, ListSaysWhatIsLeftAndCountsPastFive) {
  EXPECT_EQ(reminderListReply({}, kNowMs, kNow), "مفيش تايمر ولا تذكير دلوقتي.");
  // Time left rounds up: to the second under an hour, to the minute beyond.
  EXPECT_EQ(reminderListReply({timer(300 * kS, 272 * kS - 400)}, kNowMs, kNow),
            "عندك 1: تايمر فاضل فيه 4 دقايق و32 ثانية.");
  EXPECT_EQ(reminderListReply({timer(7200 * kS, 3700 * kS)}, kNowMs, kNow),
            "عندك 1: تايمر فاضل فيه ساعة ودقيقتين.");
  // A rung timer still listed says the least there is, not nothing.
  EXPECT_EQ(reminderListReply({timer(60 * kS, -5 * kS)}, kNowMs, kNow),
            "عندك 1: تايمر فاضل فيه ثانية.");
  const std::vector<Reminder> three = {
      timer(900 * kS, 600 * kS),
      after(ReminderKind::reminder, 3600 * kS, 2400 * kS, "اكلم ماما"),
      atClock(ReminderKind::alarm, {2026, 12, 18, 7, 0, 0}),
  };
  EXPECT_EQ(reminderListReply(three, kNowMs, kNow),
            "عندك 3: تايمر فاضل فيه 10 دقايق، تذكير بعد 40 دقيقة: اكلم ماما، "
            "منبه بكرة الساعة 7 صباحاً.");
  std::vector<Reminder> seven;
  for (int i = 1; i <= 7; ++i) seven.push_back(timer(3600 * kS, kS * 60 * i));
  EXPECT_EQ(reminderListReply(seven, kNowMs, kNow),
            "عندك 7: تايمر فاضل فيه دقيقة، تايمر فاضل فيه دقيقتين، تايمر فاضل فيه 3 دقايق، "
            "تايمر فاضل فيه 4 دقايق، تايمر فاضل فيه 5 دقايق، و2 كمان.");
  seven.resize(5);
  EXPECT_EQ(reminderListReply(seven, kNowMs, kNow).substr(0, std::string("عندك 5: ").size()),
            "عندك 5: ");
  EXPECT_EQ(reminderListReply(seven, kNowMs, kNow).find("كمان"), std::string::npos);
}

TEST(ReminderSentences, CancelByKindAndCount) {
  struct Case {
    ReminderKind kind;
    std::size_t count;
    bool all;
    const char* want;
  } cases[] = {
      {ReminderKind::timer, 1, false, "لغيت التايمر."},
      {ReminderKind::alarm, 1, false, "لغيت المنبه."},
      {ReminderKind::reminder, 1, false, "لغيت التذكير."},
      {ReminderKind::alarm, 1, true, "لغيت المنبه."},
      {ReminderKind::reminder, 3, true, "لغيت 3 تذكيرات."},
      {ReminderKind::timer, 2, true, "لغيت 2 تذكيرات."},
      {ReminderKind::timer, 0, false, "مفيش حاجة ألغيها."},
      {ReminderKind::reminder, 0, true, "مفيش حاجة ألغيها."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(reminderCancelReply(c.kind, c.count, c.all), c.want) << c.want;
}

}  // namespace
}  // namespace yaro
