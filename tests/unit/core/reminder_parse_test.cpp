#include <gtest/gtest.h>

#include <cstdio>

#include "core/normalize.h"
#include "core/reminder_words.h"

namespace yaro {
namespace {

// Thursday 17 December 2026, 10:26:30 in the morning.
constexpr LocalDateTime kNow{2026, 12, 17, 10, 26, 30};

// One line for what an utterance asks: "-" when it is not a reminder utterance, else
// "<kind> +<seconds>s | <text>", "<kind> <YYYY-MM-DD HH:MM> | <text>", "<kind> unparsed",
// "list <kind>", "cancel <kind>[ all]", "status <kind>" or "change <kind> <+/-seconds>s".
std::string describe(const std::string& said, const LocalDateTime& now = kNow) {
  const auto intent = readReminderIntent(said, normalize(said), now);
  if (!intent) return "-";
  const std::string kind = reminderKindName(intent->kind);
  if (intent->verb == ReminderVerb::list) return "list " + kind;
  if (intent->verb == ReminderVerb::cancel) return "cancel " + kind + (intent->all ? " all" : "");
  if (intent->verb == ReminderVerb::status) return "status " + kind;
  if (intent->verb == ReminderVerb::change)
    return "change " + kind + " " + (intent->changeMs > 0 ? "+" : "") +
           std::to_string(intent->changeMs / 1000) + "s";
  if (intent->unparsed) return kind + " unparsed";
  std::string s = kind + " ";
  if (intent->at) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", intent->at->year, intent->at->month,
                  intent->at->day, intent->at->hour, intent->at->minute);
    s += buf;
    EXPECT_EQ(intent->durationMs, 0) << said;
  } else {
    EXPECT_EQ(intent->durationMs % 1000, 0) << said;
    s += "+" + std::to_string(intent->durationMs / 1000) + "s";
  }
  if (!intent->text.empty()) s += " | " + intent->text;
  return s;
}

struct Case {
  const char* said;
  const char* want;
};

TEST(ReadReminderIntent, UtterancesFromAFixedNow) {
  const Case cases[] = {
      // Timers: digits, words, fractions, sums, English.
      {"تايمر 5 دقايق", "timer +300s"},
      {"اعمل تايمر ربع ساعه", "timer +900s"},
      {"ظبط موقت عشر دقايق", "timer +600s"},
      {"set a timer for 90 seconds", "timer +90s"},
      {"تايمر دقيقتين", "timer +120s"},
      {"اعمل تايمر ساعة ونص", "timer +5400s"},
      {"تايمر ساعه و10 دقايق", "timer +4200s"},
      {"تايمر ساعه و 10 دقايق و 5 ثواني", "timer +4205s"},
      {"تايمر نص ساعه", "timer +1800s"},
      {"تايمر تلت ساعه", "timer +1200s"},
      {"تايمر ساعه الا ربع", "timer +2700s"},
      {"ظبطلي تايمر ساعتين ونص", "timer +9000s"},
      {"تايمر خمسة وعشرين دقيقة", "timer +1500s"},
      {"تايمر حداشر ثانيه", "timer +11s"},
      {"تايمر ٣ دقايق", "timer +180s"},
      {"مؤقت 30 ثانية", "timer +30s"},
      {"اضبط مؤقتا لمدة خمس دقائق", "timer +300s"},  // the written accusative
      {"تايمر يومين", "timer +172800s"},
      {"Set a timer for twenty-five minutes", "timer +1500s"},
      {"set a timer for an hour and a half", "timer +5400s"},
      {"start a timer for half an hour", "timer +1800s"},
      {"timer 1 hour 30 minutes", "timer +5400s"},
      {"شغل تايمر 5 دقايق", "timer +300s"},
      {"set a timer for 1.5 hours", "timer +5400s"},  // not 5 hours: the point is no space
      {"تايمر ستين ثانيه", "timer +60s"},             // a tens word alone
      {"set a timer for 1 hour and 20 minutes", "timer +4800s"},
      {"تايمر ٢٫٥ دقيقه", "timer +150s"},
      {"اعمل تايمر الساعه 5", "timer unparsed"},  // a timer runs for a while
      {"تايمر 5", "timer unparsed"},
      // Reminders: the words come back as said (hamza, shadda, letter forms kept).
      {"فكرني بعد ساعه اكلم ماما", "reminder +3600s | اكلم ماما"},
      {"فكّرني بعد ربع ساعة إني أشرب مية!", "reminder +900s | أشرب مية"},
      {"فكرني الساعه 8 بالليل اخد الدوا", "reminder 2026-12-17 20:00 | اخد الدوا"},
      {"ذكرني بكره الساعه 9 الصبح بالاجتماع", "reminder 2026-12-18 09:00 | الاجتماع"},
      {"ذكرني بكرة الصبح الساعة 9 بالاجتماع", "reminder 2026-12-18 09:00 | الاجتماع"},
      {"remind me in 20 minutes to check the oven", "reminder +1200s | check the oven"},
      {"فكرني اقفل يارو الساعه 11", "reminder 2026-12-17 11:00 | اقفل يارو"},
      {"فكرني الساعه 7 ونص اكلم أحمد", "reminder 2026-12-17 19:30 | اكلم أحمد"},
      {"فكرني 8 وربع اروح الجيم", "reminder 2026-12-17 20:15 | اروح الجيم"},
      {"فكرني الساعه 9 الا ربع", "reminder 2026-12-17 20:45"},
      {"فكرني الساعه 9 الا 10 انزل", "reminder 2026-12-17 20:50 | انزل"},
      {"فكرني 7:30 الصبح", "reminder 2026-12-18 07:30"},
      {"صحيني ٦٫٣٠ الصبح", "alarm 2026-12-18 06:30"},
      {"فكرني بعد بكره الساعه 5 العصر ادفع الفاتورة", "reminder 2026-12-19 17:00 | ادفع الفاتورة"},
      // The Standard word for tomorrow, as the weather reads it.
      {"ذكرني غدا الساعه 9 الصبح بالاجتماع", "reminder 2026-12-18 09:00 | الاجتماع"},
      {"فكرني النهارده الساعه 3 الضهر", "reminder 2026-12-17 15:00"},
      {"فكرني الساعه 12 بالليل", "reminder 2026-12-18 00:00"},
      {"فكرني الساعه 10", "reminder 2026-12-17 22:00"},  // 10 in the morning has passed
      {"فكرني الساعه 10 و30 دقيقه", "reminder 2026-12-17 10:30"},
      {"فكرني الساعه عشرة و20", "reminder 2026-12-17 22:20"},
      {"فكرني الساعه 6 المغرب اصلي", "reminder 2026-12-17 18:00 | اصلي"},
      {"فكرني الساعه 4 بعد الضهر", "reminder 2026-12-17 16:00"},
      {"فكرني الساعه 5 الضهر", "reminder 2026-12-17 17:00"},  // the last hour «الضهر» covers
      {"فكرني الساعه 11 صباحاً", "reminder 2026-12-17 11:00"},
      {"فكرني الساعه 9 مساءً", "reminder 2026-12-17 21:00"},
      // The written hours, as ordinals after «الساعة».
      {"اضبط منبه الساعة السابعة صباحا", "alarm 2026-12-18 07:00"},
      {"ذكرني الساعة الثامنة والنصف مساء بالاجتماع", "reminder 2026-12-17 20:30 | الاجتماع"},
      {"ذكرني الساعة الحادية عشرة صباحاً", "reminder 2026-12-17 11:00"},
      {"ذكرني الساعة الثانية عشرة ظهراً", "reminder 2026-12-17 12:00"},
      {"ذكرني الساعة الثانية بعد الظهر", "reminder 2026-12-17 14:00"},
      {"ذكرني الساعة العاشرة إلا ربع", "reminder 2026-12-17 21:45"},
      {"ذكرني بعد الثانية", "reminder unparsed"},  // an ordinal alone names no hour
      {"فكرني في الساعه 5 اكلم خالد", "reminder 2026-12-17 17:00 | اكلم خالد"},
      {"فكرني اكلم تلاته صحاب الساعه 5", "reminder 2026-12-17 17:00 | اكلم تلاته صحاب"},
      {"فكرني الساعه 17:45", "reminder 2026-12-17 17:45"},
      {"remind me at 5 pm to call mom", "reminder 2026-12-17 17:00 | call mom"},
      {"remind me tomorrow at 9am to pay the rent.", "reminder 2026-12-18 09:00 | pay the rent"},
      {"Remind me at 6:45 about the meeting", "reminder 2026-12-17 18:45 | the meeting"},
      {"فكرني بعد 3 ايام اجدد الباسبور", "reminder +259200s | اجدد الباسبور"},
      {"فكرني بعد ساعتين عشان اطفي الفرن", "reminder +7200s | اطفي الفرن"},
      {"نبهني كمان 10 دقايق", "reminder +600s"},
      {"فكرني بعد دقيقه ونص", "reminder +90s"},
      {"فكرني بعد 40 يوم", "reminder +3456000s"},  // the rule answers "over a month"
      {"اعمل تذكير بكره الساعه 9 بالاجتماع", "reminder 2026-12-18 09:00 | الاجتماع"},
      {"فكرني", "reminder unparsed"},
      {"فكرني اكلم ماما", "reminder unparsed"},
      {"فكرني اكلم ماما يوم الخميس", "reminder unparsed"},
      {"فكرني بكره اكلم ماما", "reminder unparsed"},
      // Alarms.
      {"صحيني الساعه 7", "alarm 2026-12-18 07:00"},
      {"اعمل منبه الساعه 6 ونص الصبح", "alarm 2026-12-18 06:30"},
      {"wake me up at 6:45", "alarm 2026-12-18 06:45"},
      {"صحيني 7 الصبح", "alarm 2026-12-18 07:00"},
      {"صحيني بكره 6", "alarm 2026-12-18 06:00"},
      {"صحيني الساعة سبعة إلا تلت الصبح", "alarm 2026-12-18 06:40"},
      {"ظبط منبه على 5:30", "alarm 2026-12-17 17:30"},
      {"set an alarm for 7 am", "alarm 2026-12-18 07:00"},
      {"wake me up tomorrow at 7", "alarm 2026-12-18 07:00"},
      {"صحيني بعد ساعتين", "alarm +7200s"},
      {"صحيني", "alarm unparsed"},
      // Lists.
      {"عندي تذكيرات ايه", "list reminder"},
      {"ايه المنبهات اللي عندي", "list alarm"},
      {"التذكيرات اللي معايا", "list reminder"},
      {"المنبهات", "list alarm"},
      {"المنبه فاضله قد ايه", "list alarm"},
      {"my timers", "list timer"},
      {"What are my reminders?", "list reminder"},
      // Cancels.
      {"الغي التايمر", "cancel timer"},
      {"امسح المنبه", "cancel alarm"},
      {"الغي كل التذكيرات", "cancel reminder all"},
      {"cancel the alarm", "cancel alarm"},
      {"cancel all timers", "cancel timer all"},
      {"فكرني الساعه 5 الغي الحجز", "reminder 2026-12-17 17:00 | الغي الحجز"},
      // Not reminder utterances: the other rules keep them.
      {"الساعه كام", "-"},
      {"اقفل يارو", "-"},
      {"ابحث عن تايمر", "-"},
      {"شغل اغنيه المنبه", "-"},
      {"my alarm clock is broken", "-"},
      {"فكره حلوه", "-"},
      {"بكره الساعه 9 الجو هيبقي عامل ايه", "-"},
      {"الساعه 5 فكرني", "-"},  // the verb must lead
      {"وقف موقت", "-"},        // «موقت» is also "for a while": the song's pause
      {"وقف الاغنيه مؤقتا", "-"},
      {"الغي الموقت", "cancel timer"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.said), c.want) << c.said;
}

// Said the way people ask: polite words first, «على» and «ل» linking the time, «و» glued to a
// unit, a timer's status and changes that never set a new one or delete one.
TEST(ReadReminderIntent, AsPeopleSayIt) {
  const Case cases[] = {
      {"يارو فكرني بعد ربع ساعه اشرب مية", "reminder +900s | اشرب مية"},
      {"يا يارو ممكن تفكرني بعد ساعه اكلم ماما", "reminder +3600s | اكلم ماما"},
      {"لو سمحت صحيني بعد نص ساعه", "alarm +1800s"},
      {"من فضلك اعمل تايمر 5 دقايق", "timer +300s"},
      {"عايزك تفكرني بكره الساعه 9 الصبح ادفع الفاتورة",
       "reminder 2026-12-18 09:00 | ادفع الفاتورة"},
      {"please remind me in 10 minutes to call mom", "reminder +600s | call mom"},
      {"hey wake me up at 7", "alarm 2026-12-18 07:00"},
      {"فكرني على الساعه 5 اكلم احمد", "reminder 2026-12-17 17:00 | اكلم احمد"},
      {"ظبط المنبه على 6", "alarm 2026-12-17 18:00"},
      {"ظبطلي المنبه ع 7 ونص", "alarm 2026-12-17 19:30"},
      {"تايمر ساعه ودقيقتين", "timer +3720s"},
      {"تايمر ساعه ودقيقه وثانيه", "timer +3661s"},
      {"فكرني بعد ساعه وربع اطفي الفرن", "reminder +4500s | اطفي الفرن"},
      // A timer's status.
      {"فاضل قد ايه على التايمر", "status timer"},
      {"التايمر فاضله كام", "status timer"},
      {"ما حالة المؤقت", "status timer"},
      {"التايمر فاضل فيه كام دقيقه؟", "status timer"},
      {"فاضل 5 دقايق على التايمر؟", "status timer"},
      {"how much time is left on the timer", "status timer"},
      // Changes: never a new timer.
      {"زود 5 دقايق على التايمر", "change timer +300s"},
      {"زود التايمر 5 دقايق", "change timer +300s"},
      {"زود التايمر", "change timer 0s"},
      {"نقص دقيقتين", "change timer -120s"},
      {"نقص دقيقتين من التايمر", "change timer -120s"},
      {"ضيف ربع ساعه للتايمر", "change timer +900s"},
      {"add 5 minutes to the timer", "change timer +300s"},
      {"امسح 5 دقائق من المنبه", "change alarm -300s"},
      {"زود 10 دقايق على المنبه", "change alarm +600s"},
      // Setting with the same verbs when the time comes after the noun.
      {"ضيف تذكير بكره الساعه 5 العصر اروح الجيم", "reminder 2026-12-18 17:00 | اروح الجيم"},
      {"add a timer for 5 minutes", "timer +300s"},
      // Nothing a reminder reader can make sense of deletes one.
      {"امسح 5 دقايق المنبه", "-"},
      {"زود الصوت", "-"},
      {"نقص", "-"},
      // The computer's power at a time; without one the shutdown and restart rules keep it.
      {"اقفل الجهاز بعد ساعه", "shutdown +3600s"},
      {"ممكن تطفي الكمبيوتر بعد ساعه ونص", "shutdown +5400s"},
      {"اطفي اللابتوب الساعه 12 بالليل", "shutdown 2026-12-18 00:00"},
      {"اعمل ريستارت بعد 5 دقايق", "restart +300s"},
      {"shut down the pc in 20 minutes", "shutdown +1200s"},
      {"اقفل الجهاز بعد شويه", "shutdown unparsed"},
      {"الغي الاطفاء", "cancel shutdown"},
      {"الغي قفل الجهاز", "cancel shutdown"},
      {"cancel the restart", "cancel restart"},
      {"اقفل الجهاز", "-"},
      {"قفل الجهاز", "-"},
      {"ريستارت", "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.said), c.want) << c.said;
}

TEST(ReadReminderIntent, ClockTimesCrossDaysMonthsAndYears) {
  struct DatedCase {
    LocalDateTime now;
    const char* said;
    const char* want;
  } cases[] = {
      {{2026, 12, 31, 23, 50, 0}, "فكرني الساعه 7", "reminder 2027-01-01 07:00"},
      {{2026, 12, 31, 23, 50, 0}, "صحيني بعد بكره الساعه 8 الصبح", "alarm 2027-01-02 08:00"},
      {{2028, 2, 28, 21, 0, 0}, "صحيني بكره 6", "alarm 2028-02-29 06:00"},
      {{2027, 2, 28, 21, 0, 0}, "صحيني بكره 6", "alarm 2027-03-01 06:00"},
      {{2026, 4, 30, 12, 0, 0}, "فكرني الساعه 12", "reminder 2026-05-01 00:00"},
      // The clock showing that very minute is not "next": the next one is.
      {{2026, 12, 17, 19, 0, 0}, "فكرني الساعه 7", "reminder 2026-12-18 07:00"},
      {{2026, 12, 17, 18, 59, 59}, "فكرني الساعه 7", "reminder 2026-12-17 19:00"},
      // A wake-up verb with a bare hour wakes in the morning, whenever it is said.
      {{2026, 12, 17, 16, 0, 0}, "صحيني بدري الساعه 6", "alarm 2026-12-18 06:00"},
      {{2026, 12, 17, 16, 0, 0}, "صحيني الساعه 6", "alarm 2026-12-18 06:00"},
      {{2026, 12, 17, 3, 0, 0}, "صحيني الساعه 6", "alarm 2026-12-17 06:00"},
      {{2026, 12, 17, 16, 0, 0}, "صحيني الساعه 6 بالليل", "alarm 2026-12-17 18:00"},
      {{2026, 12, 17, 16, 0, 0}, "حطلي منبه الساعه 5 الفجر", "alarm 2026-12-18 05:00"},
      // Other alarms keep the next time the clock shows the hour.
      {{2026, 12, 17, 16, 0, 0}, "ظبط المنبه على 6", "alarm 2026-12-17 18:00"},
      {{2026, 12, 17, 16, 0, 0}, "اعمل منبه الساعه 2 الضهر", "alarm 2026-12-18 14:00"},
      {{2026, 12, 17, 11, 0, 0}, "فكرني الساعه 3 العصر", "reminder 2026-12-17 15:00"},
      {{2026, 12, 17, 11, 0, 0}, "فكرني 8 المسا", "reminder 2026-12-17 20:00"},
      // Past today: tomorrow, even when today is named.
      {{2026, 12, 17, 16, 0, 0}, "فكرني النهارده الساعه 3 العصر", "reminder 2026-12-18 15:00"},
      {{2026, 12, 17, 1, 0, 0}, "فكرني الساعه 2 بالليل", "reminder 2026-12-17 02:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.said, c.now), c.want) << c.said;
}

// What a repeating utterance asks: "<kind> <first time> <rule> | <text>", the rule as
// "days:<Sun..Sat as 0/1>" or "every:<seconds>s"; a refusal as "refused: <sentence>"; "-" when
// it is not a reminder utterance.
std::string describeRepeat(const std::string& said) {
  const auto intent = readReminderIntent(said, normalize(said), kNow);
  if (!intent) return "-";
  if (intent->refusal) return std::string("refused: ") + intent->refusal;
  if (intent->verb == ReminderVerb::prayerCall) return "call to prayer on";
  if (intent->verb == ReminderVerb::stopPrayerCall) return "call to prayer off";
  const std::string kind = reminderKindName(intent->kind);
  if (intent->verb == ReminderVerb::cancel)
    return "cancel " + kind + (intent->all ? " all" : "") +
           (intent->repeatNamed ? " repeating" : "") + (intent->skipNext ? " next" : "");
  if (!intent->repeat) return "one-off " + describe(said);
  std::string s = kind + " ";
  if (intent->at) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", intent->at->year, intent->at->month,
                  intent->at->day, intent->at->hour, intent->at->minute);
    s += buf;
  } else {
    s += "+" + std::to_string(intent->durationMs / 1000) + "s";
  }
  if (intent->repeat->everyMs > 0) {
    s += " every:" + std::to_string(intent->repeat->everyMs / 1000) + "s";
  } else {
    s += " days:";
    for (int d = 0; d < 7; ++d) s += (intent->repeat->days >> d & 1U) != 0 ? "1" : "0";
  }
  if (!intent->text.empty()) s += " | " + intent->text;
  return s;
}

// From Thursday 17 December 2026, 10:26: the first time is the next one the rule allows, a bare
// hour is the one people mean for a daily time (7 in the morning, 5 in the afternoon), and the
// words that do not say the rule stay with their skill.
TEST(ReadReminderIntent, RepeatRulesAndTheirFirstTime) {
  struct RepeatCase {
    const char* said;
    std::string want;
  };
  const RepeatCase cases[] = {
      {"صحيني كل يوم الساعه 7", "alarm 2026-12-18 07:00 days:1111111"},
      {"صحيني كل يوم 7", "alarm 2026-12-18 07:00 days:1111111"},
      {"فكرني كل يوم الساعه 9 بالليل اخد الدوا",
       "reminder 2026-12-17 21:00 days:1111111 | اخد الدوا"},
      {"كل جمعة الساعة 11 فكرني بالصلاة", "reminder 2026-12-18 11:00 days:0000010 | الصلاة"},
      {"كل يوم جمعه الساعه 11 فكرني بالصلاه", "reminder 2026-12-18 11:00 days:0000010 | الصلاه"},
      {"صحيني أيام الشغل الساعه 6 ونص", "alarm 2026-12-20 06:30 days:1111100"},
      {"فكرني كل يوم ما عدا الجمعة الساعه 8 الصبح اشرب الشاي",
       "reminder 2026-12-19 08:00 days:1111101 | اشرب الشاي"},
      {"فكرني كل سبت وتلات الساعه 5 اروح الجيم",
       "reminder 2026-12-19 17:00 days:0010001 | اروح الجيم"},
      {"فكرني يوميا الساعه 10 ونص اشرب ميه", "reminder 2026-12-17 10:30 days:1111111 | اشرب ميه"},
      {"كل ساعتين اشرب ميه", "reminder +7200s every:7200s | اشرب ميه"},
      {"فكرني كل نص ساعه اقوم اتمشى", "reminder +1800s every:1800s | اقوم اتمشى"},
      {"فكرني كل 3 ساعات اخد الدوا", "reminder +10800s every:10800s | اخد الدوا"},
      {"every day at 7", "alarm 2026-12-18 07:00 days:1111111"},
      {"wake me up every day at 6:45", "alarm 2026-12-18 06:45 days:1111111"},
      {"remind me every friday at 5 pm to call mom",
       "reminder 2026-12-18 17:00 days:0000010 | call mom"},
      // Rules that cannot be kept: a clear sentence, nothing set.
      {"فكرني كل ربع ساعه اشرب ميه", std::string("refused: ") + kRepeatBadInterval},
      {"فكرني كل يومين الساعه 5", std::string("refused: ") + kRepeatBadInterval},
      {"كل 10 دقايق اشرب ميه", std::string("refused: ") + kRepeatBadInterval},
      {"فكرني كل يوم اخد الدوا", std::string("refused: ") + kRepeatNoTime},
      {"صحيني كل يوم", std::string("refused: ") + kRepeatNoTime},
      {"فكرني كل شويه اشرب ميه", std::string("refused: ") + kRepeatUnread},
      // Cancels: the repeating one, one ring, all of the kind.
      {"الغي منبه كل يوم", "cancel alarm repeating"},
      {"الغي منبه بكرة بس", "cancel alarm next"},
      {"الغي كل المنبهات", "cancel alarm all"},
      // The call to prayer: on and off; with a time it stays a reminder.
      {"نبهني بالصلاة", "call to prayer on"},
      {"فكرني بكل صلاة", "call to prayer on"},
      {"يا يارو نبهني عند كل صلاه", "call to prayer on"},
      {"بطل تنبيه الصلاة", "call to prayer off"},
      {"الغي تنبيه الصلاة", "call to prayer off"},
      {"فكرني بكره الساعه 11 بالصلاه", "one-off reminder 2026-12-18 11:00 | الصلاه"},
      // Near misses: «كل» that says no repeat, a song, a wish, the time.
      {"فكرني بكره الساعه 9 اكلم كل الناس", "one-off reminder 2026-12-18 09:00 | اكلم كل الناس"},
      {"شغل اغنيه كل يوم", "-"},
      {"كل يوم بحبك اكتر", "-"},
      {"كل سنه وانت طيب", "-"},
      {"كل ساعه", "-"},
      {"الساعه كام", "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(describeRepeat(c.said), c.want) << c.said;
}

TEST(ReadReminderIntent, CancelAndListNameTheirKind) {
  for (const char* said : {"الغي التايمر", "المنبهات", "my reminders"}) {
    const auto intent = readReminderIntent(said, normalize(said), kNow);
    ASSERT_TRUE(intent) << said;
    EXPECT_TRUE(intent->kindNamed) << said;
    EXPECT_FALSE(intent->all) << said;
  }
}

}  // namespace
}  // namespace yaro
