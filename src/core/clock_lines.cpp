#include "core/clock_lines.h"

#include "core/cascade.h"
#include "core/clock_words.h"
#include "core/day_words.h"

namespace yaro {
namespace {

const char* const kMonths[] = {"يناير", "فبراير", "مارس",   "أبريل",  "مايو",   "يونيو",
                               "يوليو", "أغسطس",  "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};

const char* periodWord(int hour) { return hour < 12 ? "صباحاً" : "مساءً"; }

}  // namespace

const char* monthName(int month) { return kMonths[((month + 11) % 12 + 12) % 12]; }

std::string timeLine(const LocalTime& t) {
  std::string s = "الساعة دلوقتي " + std::to_string(twelveHour(t.hour)) + " ";
  if (t.minute != 0) s += "و" + std::to_string(t.minute) + " دقيقة ";
  return s + periodWord(t.hour);
}

std::string dateLine(const LocalTime& t) {
  return std::string("النهاردة ") + weekdayName(t.weekday) + " " + std::to_string(t.day) + " " +
         kMonths[(t.month + 11) % 12] + " " + std::to_string(t.year);
}

std::string greetingLine(const LocalTime& t) {
  if (t.hour < 12) return "صباح الفل يا دابيل، ناقصك حاجة الصبح؟";
  if (t.hour < 18) return "مساء الخير يا دابيل، تحت أمرك.";
  return "مساء النور يا دابيل، إيه الأخبار؟";
}

}  // namespace yaro
