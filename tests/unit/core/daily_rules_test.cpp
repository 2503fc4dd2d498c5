// Prayer times, the Hijri date, the time abroad, the home place and sums through the cascade,
// with the near misses that must keep their old rules.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/hijri_words.h"
#include "core/normalize.h"
#include "core/places.h"
#include "core/rules.h"
#include "core/sum_parse.h"
#include "core/world_places.h"
#include "support/stand_in_ports.h"

namespace yaro {
namespace {

// 14:00 in Egypt (12:00 UTC) on Thursday 17 December 2026, 8 Rajab 1448.
constexpr std::int64_t kNow = 1797508800000;

struct Fixture {
  std::vector<std::string> homes;
  PlayerQueue standInQueue;
  CascadePorts ports = standInPorts(standInQueue);
  Fixture() {
    ports.clock.timeLine = [] { return std::string("time"); };
    ports.clock.dateLine = [] { return std::string("date"); };
    ports.places.weatherReport = [] { return success(std::string("weather")); };
    ports.clock.localDateTime = [] { return LocalDateTime{2026, 12, 17, 14, 0, 0}; };
    ports.music.isMusicRequest = [](const std::string& n) { return n.rfind("شغل", 0) == 0; };
    ports.music.extractMusicQuery = [](const std::string& n) { return n; };
    ports.music.searchYouTube = [](const std::string&) { return success(std::vector<Video>{}); };
    ports.music.embeddable = [](const std::string&) { return true; };
    ports.reminders.answer = [](const ReminderIntent&) { return std::string("reminded"); };
    ports.clock.nowMs = [] { return kNow; };
    ports.clock.zoneOffset = [](const std::string& zone, std::int64_t) -> std::optional<int> {
      if (zone == kEgyptTimeZone) return 120;
      if (zone == "Asia/Riyadh") return 180;
      if (zone == "Europe/London") return 0;
      if (zone == "Asia/Kolkata") return 330;
      return std::nullopt;
    };
    ports.places.findPlace = [](const WeatherAsk& ask) -> Result<std::optional<Place>> {
      if (ask.place == "مدينه بلا خدمه") return failure("geocoding down");
      if (auto known = findKnownPlace(ask.place)) return success(std::move(known));
      return success(findWorldPlace(ask.place));
    };
    ports.places.homePlace = [this] {
      return homes.empty() ? homePlace() : *findKnownPlace(homes.back());
    };
    ports.places.setHomePlace = [this](const Place& p) {
      homes.push_back(p.name == "طنطا" ? "طنطا" : "اسكندريه");
      return Status();
    };
  }
};

struct Case {
  const char* said;
  const char* rule;
  const char* reply;  // nullptr: only the rule is checked
};

void expectCases(Fixture& f, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const RuledReply r = askWithRule(f.ports, c.said);
    EXPECT_EQ(r.rule, c.rule) << c.said;
    if (c.reply) EXPECT_EQ(r.reply.say, c.reply) << c.said;
  }
}

// The times are adhan's Egyptian method for these places and days (local, Egypt in winter).
TEST(DailyRules, PrayerTimes) {
  Fixture f;
  expectCases(
      f, {
             {"مواعيد الصلاة", "prayer times",
              "مواعيد الصلاة النهارده في إسكندرية: الفجر 5 و19، الضهر 11 و57، العصر 2 و42، "
              "المغرب 5، العشا 6 و24."},
             {"مواعيد الصلاه النهارده في المنصورة", "prayer times",
              "مواعيد الصلاة النهارده في المنصورة: الفجر 5 و13، الضهر 11 و52، العصر 2 و36، "
              "المغرب 4 و55، العشا 6 و19."},
             {"الفجر الساعه كام", "prayer times", "الفجر النهارده الساعة 5 و19 دقيقة الصبح."},
             {"الفجر الساعه كام في المنصوره", "prayer times",
              "الفجر النهارده في المنصورة الساعة 5 و13 دقيقة الصبح."},
             {"المغرب في المنصوره امتى", "prayer times",
              "المغرب النهارده في المنصورة الساعة 4 و55 دقيقة العصر."},
             {"العصر بكرة الساعة كام", "prayer times", "العصر بكرة الساعة 2 و42 دقيقة الضهر."},
             {"الضهر امتى يوم السبت", "prayer times", "الضهر بعد بكرة الساعة 11 و58 دقيقة الصبح."},
             {"المغرب امتى", "prayer times", "المغرب النهارده الساعة 5 المسا."},
             {"العشا", "prayer times", "العشا النهارده الساعة 6 و24 دقيقة المسا."},
             {"when is maghrib", "prayer times", "المغرب النهارده الساعة 5 المسا."},
             {"امتى الفطار", "prayer times", "الفطار النهارده الساعة 5 المسا."},
             {"الإمساك", "prayer times", "الإمساك النهارده الساعة 5 و9 دقايق الصبح."},
             {"امتى السحور بكرة", "prayer times", "الإمساك بكرة الساعة 5 و9 دقايق الصبح."},
             {"الصلاة الجاية امتى", "prayer times",
              "الصلاة الجاية العصر الساعة 2 و42 دقيقة، فاضل 42 دقيقة."},
             {"فاضل قد ايه على المغرب", "prayer times", "فاضل على المغرب 3 ساعات."},
             {"فاضل قد ايه على الفطار", "prayer times", "فاضل على الفطار 3 ساعات."},
             // Passed today: tomorrow's.
             {"فاضل قد ايه على الفجر", "prayer times", "فاضل على الفجر 15 ساعة و19 دقيقة."},
             {"prayer times", "prayer times", nullptr},
             {"مواعيد الصلاه في كوكب زحل", "prayer times", "مش عارف مكان اسمه كوكب زحل يا دابيل."},
             {"مواعيد الصلاه في مدينة بلا خدمة", "prayer times",
              "مش قادر أدور على المكان ده دلوقتي يا دابيل."},
             // Near misses keep their rules.
             {"الساعه كام", "time", "time"},
             {"شغل اغنيه العصر", "music", nullptr},
             {"الجو في المغرب", "weather", nullptr},
             {"الساعه كام في المغرب", "time abroad", nullptr},
         });
}

// A prayer named as an alarm's or a reminder's time sets it at that prayer's minute at home (the
// same minutes as the prayer times above), on the computer's own clock.
TEST(DailyRules, APrayerNamedAsTheTimeOfAnAlarmOrReminder) {
  const struct {
    const char* said;
    LocalDateTime clock;  // what the computer's clock shows at 14:00 in Egypt
    const char* want;     // "-" when no time is set
  } cases[] = {
      {"صحيني الفجر", {2026, 12, 17, 14, 0, 0}, "alarm 2026-12-18 05:19"},  // today's passed
      {"صحيني على الفجر", {2026, 12, 17, 14, 0, 0}, "alarm 2026-12-18 05:19"},
      {"فكرني المغرب اكلم ماما", {2026, 12, 17, 14, 0, 0}, "reminder 2026-12-17 17:00 | اكلم ماما"},
      {"ذكرني بكره بعد العصر", {2026, 12, 17, 14, 0, 0}, "reminder 2026-12-18 14:42"},
      {"فكرني على صلاة الضهر بعد بكره", {2026, 12, 17, 14, 0, 0}, "reminder 2026-12-19 11:58"},
      // A computer kept on UTC: the same moment on its clock.
      {"فكرني المغرب", {2026, 12, 17, 12, 0, 0}, "reminder 2026-12-17 15:00"},
      // Before a prayer is no time at it; a timer runs for a while.
      {"صحيني قبل الفجر", {2026, 12, 17, 14, 0, 0}, "-"},
  };
  for (const auto& c : cases) {
    Fixture f;
    std::vector<ReminderIntent> kept;
    f.ports.clock.localDateTime = [&c] { return c.clock; };
    f.ports.reminders.answer = [&kept](const ReminderIntent& intent) {
      kept.push_back(intent);
      return std::string("kept");
    };
    const RuledReply r = askWithRule(f.ports, c.said);
    EXPECT_EQ(r.rule, "reminders") << c.said;
    if (std::string(c.want) == "-") {
      EXPECT_TRUE(kept.empty()) << c.said;
      continue;
    }
    ASSERT_EQ(kept.size(), 1u) << c.said;
    ASSERT_TRUE(kept[0].at.has_value()) << c.said;
    const LocalDateTime& at = *kept[0].at;
    char got[64];
    std::snprintf(got, sizeof got, "%s %04d-%02d-%02d %02d:%02d",
                  kept[0].kind == ReminderKind::alarm ? "alarm" : "reminder", at.year, at.month,
                  at.day, at.hour, at.minute);
    EXPECT_EQ(got + (kept[0].text.empty() ? "" : " | " + kept[0].text), c.want) << c.said;
  }
}

TEST(DailyRules, HomePlaceMovesThePrayerTimes) {
  Fixture f;
  expectCases(f, {
                     {"انا ساكن في طنطا", "home place", "تمام، هعتبر إنك في طنطا."},
                     {"انا ساكن في كوكب زحل", "home place", "مش عارف مكان اسمه كوكب زحل يا دابيل."},
                 });
  ASSERT_EQ(f.homes, std::vector<std::string>{"طنطا"});
  const std::string all = askWithRule(f.ports, "مواعيد الصلاة").reply.say;
  EXPECT_EQ(all.rfind("مواعيد الصلاة النهارده في طنطا: ", 0), 0u) << all;
  // A named place is still named.
  EXPECT_EQ(askWithRule(f.ports, "الفجر امتى").reply.say.find(" في "), std::string::npos);
}

TEST(DailyRules, HijriRamadanAndTheEids) {
  Fixture f;
  expectCases(
      f, {
             {"النهارده كام هجري", "hijri", "النهارده 8 رجب 1448."},
             {"احنا في شهر ايه هجري", "hijri", "النهارده 8 رجب 1448."},
             {"التاريخ الهجري", "hijri", "النهارده 8 رجب 1448."},
             {"رمضان امتى", "hijri", "فاضل 53 يوم على رمضان، أوله حوالي يوم الاتنين 8 فبراير."},
             {"فاضل كام يوم على رمضان", "hijri",
              "فاضل 53 يوم على رمضان، أوله حوالي يوم الاتنين 8 فبراير."},
             {"العيد امتى", "hijri", "فاضل 82 يوم على عيد الفطر، أوله حوالي يوم التلات 9 مارس."},
             {"العيد الكبير امتى", "hijri",
              "فاضل 150 يوم على عيد الأضحى، أوله حوالي يوم الأحد 16 مايو."},
             // Near misses.
             {"التاريخ", "date", "date"},
             {"شغل اغنيه رمضان جانا", "music", nullptr},
         });
}

TEST(HijriReply, InsideRamadanOnTheFeastAndOutsideTheTable) {
  const struct {
    LocalDateTime today;
    const char* said;
    const char* reply;
  } cases[] = {
      {{2027, 2, 20, 9, 0, 0}, "رمضان امتى", "النهارده 13 رمضان، فاضل 16 يوم."},
      {{2027, 3, 7, 9, 0, 0}, "فاضل كام يوم على رمضان", "النهارده 28 رمضان، فاضل يوم."},
      {{2027, 3, 8, 9, 0, 0}, "رمضان امتى", "النهارده 29 رمضان، وده آخر يوم فيه."},
      {{2027, 3, 9, 9, 0, 0}, "العيد امتى", "النهارده أول عيد الفطر، كل سنة وانت طيب يا دابيل."},
      {{2027, 3, 6, 9, 0, 0},
       "عيد الفطر امتى",
       "فاضل 3 أيام على عيد الفطر، أوله حوالي يوم التلات 9 مارس."},
      {{2027, 2, 6, 9, 0, 0},
       "رمضان امتى",
       "فاضل يومين على رمضان، أوله حوالي يوم الاتنين 8 فبراير."},
      {{2090, 1, 1, 9, 0, 0}, "النهارده كام هجري", kHijriOutOfTable},
      {{1975, 1, 1, 9, 0, 0}, "رمضان امتى", kHijriOutOfTable},
      // The last year of the table has no next Ramadan after its own.
      {{2077, 10, 1, 9, 0, 0}, "رمضان امتى", kHijriOutOfTable},
  };
  for (const auto& c : cases) {
    const auto got = hijriReply(normalize(c.said), c.today);
    ASSERT_TRUE(got) << c.said;
    EXPECT_EQ(*got, c.reply) << c.said << " " << c.today.year << "-" << c.today.month;
  }
}

TEST(DailyRules, TheTimeAbroad) {
  Fixture f;
  expectCases(
      f,
      {
          {"الساعه كام في السعوديه", "time abroad",
           "الساعة دلوقتي في الرياض 3 العصر، يعني قبلنا بساعة."},
          {"what time is it in London", "time abroad",
           "الساعة دلوقتي في لندن 12 الضهر، يعني ورانا بساعتين."},
          {"الساعه كام في الهند", "time abroad",
           "الساعة دلوقتي في نيودلهي 5 ونص المسا، يعني قبلنا ب3 ساعات ونص."},
          {"الساعه كام في طنطا", "time abroad", "الساعة دلوقتي في طنطا 2 الضهر، زي عندنا بالظبط."},
          {"الساعه كام في كوكب زحل", "time abroad", "مش عارف مكان اسمه كوكب زحل يا دابيل."},
          {"الساعه كام في طوكيو", "time abroad", "معرفتش الساعة كام هناك يا دابيل."},
          {"الساعه كام", "time", "time"},
          {"كام الساعه دلوقتي", "time", "time"},
      });
}

TEST(DailyRules, SumsTakeOnlyWholeSums) {
  Fixture f;
  expectCases(f, {
                     {"احسب 15 في 23", "sum", "15 في 23 بـ 345."},
                     {"كام 20% من 350", "sum", "20% من 350 بـ 70."},
                     {"what is 12 times 7", "sum", "12 في 7 بـ 84."},
                     {"5 على صفر", "sum", kSumDivideByZero},
                     {"شغل اغنيه 7 الصبح", "music", nullptr},
                     {"فكرني بعد 5 دقايق", "reminders", nullptr},
                     {"الساعه كام في السعوديه", "time abroad", nullptr},
                 });
}

}  // namespace
}  // namespace yaro
