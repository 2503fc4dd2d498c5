#include "core/clock_lines.h"

#include <gtest/gtest.h>

#include "app/wiring.h"
#include "core/cascade.h"
#include "services/local_clock.h"
#include "support/stand_in_ports.h"

namespace yaro {
namespace {

LocalTime at(int hour, int minute) {
  LocalTime t;
  t.hour = hour;
  t.minute = minute;
  return t;
}

TEST(ClockLines, TimeInTheTwelveHourStyle) {
  struct Case {
    int hour, minute;
    const char* line;
  } cases[] = {
      {0, 0, "الساعة دلوقتي 12 صباحاً"},           {0, 5, "الساعة دلوقتي 12 و5 دقيقة صباحاً"},
      {1, 30, "الساعة دلوقتي 1 و30 دقيقة صباحاً"}, {11, 59, "الساعة دلوقتي 11 و59 دقيقة صباحاً"},
      {12, 0, "الساعة دلوقتي 12 مساءً"},           {12, 59, "الساعة دلوقتي 12 و59 دقيقة مساءً"},
      {15, 7, "الساعة دلوقتي 3 و7 دقيقة مساءً"},   {23, 1, "الساعة دلوقتي 11 و1 دقيقة مساءً"},
  };
  for (const auto& c : cases) EXPECT_EQ(timeLine(at(c.hour, c.minute)), c.line) << c.hour;
}

TEST(ClockLines, DateWithEveryWeekdayAndMonthName) {
  LocalTime t{2026, 3, 5, 4, 10, 0};
  EXPECT_EQ(dateLine(t), "النهاردة الخميس 5 مارس 2026");
  const char* weekdays[] = {"الأحد", "الاتنين", "التلات", "الأربع", "الخميس", "الجمعة", "السبت"};
  for (int d = 0; d < 7; ++d) {
    t.weekday = d;
    EXPECT_EQ(dateLine(t), std::string("النهاردة ") + weekdays[d] + " 5 مارس 2026");
  }
  const char* months[] = {"يناير", "فبراير", "مارس",   "أبريل",  "مايو",   "يونيو",
                          "يوليو", "أغسطس",  "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};
  for (int m = 1; m <= 12; ++m) {
    const LocalTime d{2025, m, 31, 0, 0, 0};
    EXPECT_EQ(dateLine(d), std::string("النهاردة الأحد 31 ") + months[m - 1] + " 2025");
  }
}

TEST(ClockLines, GreetingByHour) {
  const std::string morning = "صباح الفل يا دابيل، ناقصك حاجة الصبح؟";
  const std::string afternoon = "مساء الخير يا دابيل، تحت أمرك.";
  const std::string evening = "مساء النور يا دابيل، إيه الأخبار؟";
  EXPECT_EQ(greetingLine(at(0, 0)), morning);
  EXPECT_EQ(greetingLine(at(11, 59)), morning);
  EXPECT_EQ(greetingLine(at(12, 0)), afternoon);
  EXPECT_EQ(greetingLine(at(17, 59)), afternoon);
  EXPECT_EQ(greetingLine(at(18, 0)), evening);
  EXPECT_EQ(greetingLine(at(23, 59)), evening);
}

TEST(ClockLines, ThePortsLinesReadTheClockOncePerCall) {
  int reads = 0;
  PlayerQueue queue;
  CascadePorts ports = standInPorts(queue);
  ports.clock = clockPort([&reads] {
    ++reads;
    return LocalTime{2026, 3, 5, 4, 15, 7};
  });
  EXPECT_EQ(ports.clock.timeLine(), "الساعة دلوقتي 3 و7 دقيقة مساءً");
  EXPECT_EQ(ports.clock.dateLine(), "النهاردة الخميس 5 مارس 2026");
  EXPECT_EQ(ports.clock.greetingLine(), "مساء الخير يا دابيل، تحت أمرك.");
  EXPECT_EQ(reads, 3);

  // The cascade reaches them through its rules.
  EXPECT_EQ(ask(ports, "الساعة كام؟").say, "الساعة دلوقتي 3 و7 دقيقة مساءً");
  EXPECT_EQ(ask(ports, "النهارده التاريخ كام").say, "النهاردة الخميس 5 مارس 2026");
  EXPECT_EQ(ask(ports, "صباح الخير").say, "مساء الخير يا دابيل، تحت أمرك.");
}

TEST(ClockLines, LocalNowIsAPlausibleReading) {
  const LocalTime t = localNow();
  EXPECT_GE(t.year, 2024);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.weekday >= 0 && t.weekday <= 6);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23);
  EXPECT_TRUE(t.minute >= 0 && t.minute <= 59);
}

}  // namespace
}  // namespace yaro
