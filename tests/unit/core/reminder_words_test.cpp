#include "core/reminder_words.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/normalize.h"
#include "core/reminder_person.h"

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
      {90, "دقيقة ونص"},
      {150, "دقيقتين ونص"},
      {95, "دقيقة و35 ثانية"},
      {120, "دقيقتين"},
      {300, "5 دقايق"},
      {600, "10 دقايق"},
      {660, "11 دقيقة"},
      {900, "ربع ساعة"},
      {1200, "20 دقيقة"},
      {1800, "نص ساعة"},
      {2700, "45 دقيقة"},
      {3600 + 900, "ساعة وربع"},
      {6300, "ساعتين إلا ربع"},
      {3 * kH + 1800, "3 ساعات ونص"},
      {3 * kH + 1800 + 1, "3 ساعات و30 دقيقة وثانية"},
      {3600, "ساعة"},
      {4200, "ساعة و10 دقايق"},
      {5400, "ساعة ونص"},
      {7200, "ساعتين"},
      {9000, "ساعتين ونص"},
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
  constexpr LocalDateTime kAfternoon{2026, 12, 17, 16, 0, 0};
  struct Case {
    Reminder item;
    LocalDateTime now;
    const char* words;
  } cases[] = {
      {after(ReminderKind::reminder, 3600 * kS, 0), kNow, "بعد ساعة"},
      {after(ReminderKind::alarm, 900 * kS, 0), kNow, "بعد ربع ساعة"},
      {atClock(ReminderKind::reminder, {2026, 12, 17, 20, 0, 0}), kNow, "الساعة 8 بالليل"},
      {atClock(ReminderKind::reminder, {2026, 12, 17, 12, 0, 0}), kNow, "الساعة 12 الضهر"},
      {atClock(ReminderKind::reminder, {2026, 12, 17, 15, 0, 0}), kNow, "الساعة 3 العصر"},
      {atClock(ReminderKind::reminder, {2026, 12, 17, 19, 30, 0}), kNow, "الساعة 7 ونص المسا"},
      {atClock(ReminderKind::reminder, {2026, 12, 17, 11, 15, 0}), kNow, "الساعة 11 وربع الصبح"},
      {atClock(ReminderKind::reminder, {2026, 12, 17, 11, 45, 0}), kNow, "الساعة 12 إلا ربع الضهر"},
      {atClock(ReminderKind::reminder, {2026, 12, 17, 20, 5, 0}), kNow, "الساعة 8 و5 دقايق بالليل"},
      {atClock(ReminderKind::reminder, {2026, 12, 17, 20, 10, 0}), kNow,
       "الساعة 8 و10 دقايق بالليل"},
      {atClock(ReminderKind::reminder, {2026, 12, 17, 20, 20, 0}), kNow,
       "الساعة 8 و20 دقيقة بالليل"},
      {atClock(ReminderKind::reminder, {2026, 12, 17, 20, 1, 0}), kNow, "الساعة 8 ودقيقة بالليل"},
      {atClock(ReminderKind::alarm, {2026, 12, 18, 9, 0, 0}), kNow, "بكرة 9 الصبح"},
      {atClock(ReminderKind::alarm, {2026, 12, 18, 7, 0, 0}), kAfternoon, "بكرة 7 الصبح"},
      {atClock(ReminderKind::alarm, {2026, 12, 18, 4, 30, 0}), kNow, "بكرة 4 ونص الفجر"},
      {atClock(ReminderKind::alarm, {2026, 12, 18, 3, 0, 0}), kNow, "بكرة 3 الفجر"},
      // Tonight's late hours are today's, said in the afternoon.
      {atClock(ReminderKind::alarm, {2026, 12, 18, 0, 0, 0}), kAfternoon, "الساعة 12 بالليل"},
      {atClock(ReminderKind::reminder, {2026, 12, 18, 1, 0, 0}), kAfternoon, "الساعة 1 بالليل"},
      {atClock(ReminderKind::alarm, {2026, 12, 18, 0, 5, 0}), kNow, "بكرة 12 و5 دقايق بالليل"},
      {atClock(ReminderKind::reminder, {2026, 12, 19, 17, 30, 0}), kNow, "بعد بكرة 5 ونص المسا"},
      {atClock(ReminderKind::reminder, {2027, 1, 1, 7, 0, 0}),
       {2026, 12, 31, 23, 50, 0},
       "بكرة 7 الصبح"},
      {atClock(ReminderKind::reminder, {2028, 3, 1, 7, 0, 0}),
       {2028, 2, 28, 23, 50, 0},
       "بعد بكرة 7 الصبح"},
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
      {reminderSetReply(callMum, kNow), "حاضر، هفكرك بعد ساعة تكلم ماما."},
      {reminderSetReply(bare, kNow), "حاضر، هفكرك بعد ربع ساعة."},
      {reminderSetReply(meeting, kNow), "حاضر، هفكرك بكرة 9 الصبح الاجتماع."},
      {reminderSetReply(alarm, kNow), "هصحيك بكرة 6 ونص الصبح."},
      {reminderSetReply(after(ReminderKind::alarm, 3600 * kS, 3600 * kS), kNow), "هصحيك بعد ساعة."},
      {reminderDueSentence(fiveMinutes, "x", false), "التايمر بتاع 5 دقايق خلص يا دابيل."},
      {reminderDueSentence(fiveMinutes, "x", true), "فاتك: التايمر بتاع 5 دقايق خلص يا دابيل."},
      {reminderDueSentence(callMum, "x", false), "بفكرك يا دابيل: تكلم ماما."},
      {reminderDueSentence(callMum, "x", true), "فاتك تذكير يا دابيل: تكلم ماما."},
      {reminderDueSentence(bare, "x", false), "بفكرك يا دابيل!"},
      {reminderDueSentence(bare, "x", true), "فاتك تذكير يا دابيل!"},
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
            "عندك تايمر فاضل فيه 4 دقايق و32 ثانية.");
  EXPECT_EQ(reminderListReply({timer(7200 * kS, 3700 * kS)}, kNowMs, kNow),
            "عندك تايمر فاضل فيه ساعة ودقيقتين.");
  // A rung timer still listed says the least there is, not nothing.
  EXPECT_EQ(reminderListReply({timer(60 * kS, -5 * kS)}, kNowMs, kNow),
            "عندك تايمر فاضل فيه ثانية.");
  EXPECT_EQ(reminderListReply({timer(60 * kS, 30 * kS), timer(600 * kS, 300 * kS)}, kNowMs, kNow),
            "عندك تايمرين: تايمر فاضل فيه 30 ثانية، تايمر فاضل فيه 5 دقايق.");
  const std::vector<Reminder> three = {
      timer(900 * kS, 600 * kS),
      after(ReminderKind::reminder, 3600 * kS, 2400 * kS, "اكلم ماما"),
      atClock(ReminderKind::alarm, {2026, 12, 18, 7, 0, 0}),
  };
  EXPECT_EQ(reminderListReply(three, kNowMs, kNow),
            "عندك 3 حاجات: تايمر فاضل فيه 10 دقايق، تذكير بعد 40 دقيقة تكلم ماما، "
            "منبه بكرة 7 الصبح.");
  std::vector<Reminder> seven;
  for (int i = 1; i <= 7; ++i) seven.push_back(timer(3600 * kS, kS * 60 * i));
  EXPECT_EQ(reminderListReply(seven, kNowMs, kNow),
            "عندك 7 تايمرات: تايمر فاضل فيه دقيقة، تايمر فاضل فيه دقيقتين، تايمر فاضل فيه 3 "
            "دقايق، تايمر فاضل فيه 4 دقايق، تايمر فاضل فيه 5 دقايق، وكمان تايمرين.");
  seven.resize(5);
  EXPECT_EQ(
      reminderListReply(seven, kNowMs, kNow).substr(0, std::string("عندك 5 تايمرات: ").size()),
      "عندك 5 تايمرات: ");
  EXPECT_EQ(reminderListReply(seven, kNowMs, kNow).find("كمان"), std::string::npos);
}

TEST(ReminderSentences, CancelByKindAndCount) {
  struct Case {
    std::optional<ReminderKind> kind;
    std::size_t count;
    bool all;
    const char* want;
  } cases[] = {
      {ReminderKind::timer, 1, false, "لغيت التايمر."},
      {ReminderKind::alarm, 1, false, "لغيت المنبه."},
      {ReminderKind::reminder, 1, false, "لغيت التذكير."},
      {ReminderKind::alarm, 1, true, "لغيت المنبه."},
      {ReminderKind::reminder, 2, true, "لغيت التذكيرين."},
      {ReminderKind::timer, 2, true, "لغيت التايمرين."},
      {ReminderKind::alarm, 2, true, "لغيت المنبهين."},
      {ReminderKind::reminder, 3, true, "لغيت 3 تذكيرات."},
      {ReminderKind::timer, 10, true, "لغيت 10 تايمرات."},
      {ReminderKind::reminder, 12, true, "لغيت 12 تذكير."},
      {std::nullopt, 2, true, "لغيت الحاجتين."},
      {std::nullopt, 3, true, "لغيت 3 حاجات."},
      {std::nullopt, 11, true, "لغيت 11 حاجة."},
      {ReminderKind::timer, 0, false, "مفيش حاجة ألغيها."},
      {ReminderKind::reminder, 0, true, "مفيش حاجة ألغيها."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(reminderCancelReply(c.kind, c.count, c.all), c.want) << c.want;
}

TEST(ReminderSentences, TimerStatusAndChange) {
  EXPECT_EQ(timerStatusReply({}, kNowMs), "مفيش تايمر شغال دلوقتي.");
  EXPECT_EQ(timerStatusReply({timer(300 * kS, 250 * kS)}, kNowMs),
            "فاضل على التايمر 4 دقايق و10 ثواني.");
  EXPECT_EQ(timerStatusReply(
                {timer(300 * kS, 250 * kS), timer(3600 * kS, 5400 * kS), timer(60 * kS, 30 * kS)},
                kNowMs),
            "عندك 3 تايمرات: فاضل على الأول 4 دقايق و10 ثواني، وعلى التاني ساعة ونص، وعلى "
            "التالت 30 ثانية.");
  EXPECT_EQ(timerChangeReply(300 * kS, 550 * kS), "تمام، زودت 5 دقايق. فاضل 9 دقايق و10 ثواني.");
  EXPECT_EQ(timerChangeReply(-120 * kS, 60 * kS), "تمام، نقصت دقيقتين. فاضل دقيقة.");
  EXPECT_EQ(timerTooShortReply(60 * kS), "فاضل على التايمر دقيقة بس.");
}

// The reminder's words said back to the user: first-person verbs and "mine" words turn, any
// other word stays as said.
TEST(SecondPerson, TurnsCommonVerbsAndPossessives) {
  const struct {
    const char* said;
    const char* back;
  } cases[] = {
      {"اكلم ماما", "تكلم ماما"},
      {"أتصل بأحمد", "تتصل بأحمد"},
      {"اخد الدوا", "تاخد الدوا"},
      {"آخد الدوا", "تاخد الدوا"},
      {"اروح الجيم", "تروح الجيم"},
      {"اشتري عيش", "تشتري عيش"},
      {"انزل الشغل", "تنزل الشغل"},
      {"اصحى بدري", "تصحى بدري"},
      {"اكلمه", "تكلمه"},
      {"اجيبها من المدرسة", "تجيبها من المدرسة"},
      {"ادفع الفاتورة بتاعتي", "تدفع الفاتورة بتاعتك"},
      {"اجيب الشنطة اللي عندي", "تجيب الشنطة اللي عندك"},
      {"اتصل بالراجل اللي جه ليا", "تتصل بالراجل اللي جه ليك"},
      {"الاجتماع", "الاجتماع"},
      {"check the oven", "check the oven"},
      {"اسكندرية اكلم", "اسكندرية اكلم"},  // only the first word is a verb to turn
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(secondPerson(c.said), c.back) << c.said;
}

}  // namespace
}  // namespace yaro

namespace yaro {
namespace {

// A repeat rule said back is heard again as the same days: the spoken weekday names and the
// reader's come from one table.
TEST(RepeatWords, TheDaysSaidBackReadAsTheSameDays) {
  struct Case {
    std::uint8_t days;
    const char* said;
  } cases[] = {
      {0x7F, "كل يوم 8 الصبح"},
      {0x1F, "أيام الشغل 8 الصبح"},
      {0x20, "كل جمعة 8 الصبح"},
      {0x44, "كل تلات وسبت 8 الصبح"},
      {0x5F, "كل يوم ما عدا الجمعة 8 الصبح"},
      {0x7E, "كل يوم ما عدا الأحد 8 الصبح"},
      {0x09, "كل حد وأربع 8 الصبح"},
  };
  for (const auto& c : cases) {
    Reminder r = atClock(ReminderKind::reminder, {2026, 12, 18, 8, 0, 0}, "اشرب ميه");
    r.repeat.days = c.days;
    EXPECT_EQ(repeatWords(r), c.said);
    const std::string again = std::string("فكرني ") + c.said + " اشرب ميه";
    const auto intent = readReminderIntent(again, normalize(again), kNow);
    ASSERT_TRUE(intent && intent->repeat) << again;
    EXPECT_EQ(intent->repeat->days, c.days) << again;
    EXPECT_EQ(intent->text, "اشرب ميه") << again;
  }
}

}  // namespace
}  // namespace yaro
