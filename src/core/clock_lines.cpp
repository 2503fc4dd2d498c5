#include "core/clock_lines.h"

#include "core/cascade.h"

namespace yaro {
namespace {

const char* const kWeekdays[] = {"الأحد",  "الاتنين", "التلات", "الأربع",
                                 "الخميس", "الجمعة",  "السبت"};
const char* const kMonths[] = {"يناير", "فبراير", "مارس",   "أبريل",  "مايو",   "يونيو",
                               "يوليو", "أغسطس",  "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};

const char* periodWord(int hour) { return hour < 12 ? "صباحاً" : "مساءً"; }

}  // namespace

const char* weekdayName(int weekday) { return kWeekdays[((weekday % 7) + 7) % 7]; }
const char* monthName(int month) { return kMonths[((month + 11) % 12 + 12) % 12]; }

std::string timeLine(const LocalTime& t) {
  const int spoken = t.hour % 12 == 0 ? 12 : t.hour % 12;
  std::string s = "الساعة دلوقتي " + std::to_string(spoken) + " ";
  if (t.minute != 0) s += "و" + std::to_string(t.minute) + " دقيقة ";
  return s + periodWord(t.hour);
}

std::string dateLine(const LocalTime& t) {
  return std::string("النهاردة ") + kWeekdays[t.weekday % 7] + " " + std::to_string(t.day) + " " +
         kMonths[(t.month + 11) % 12] + " " + std::to_string(t.year);
}

std::string greetingLine(const LocalTime& t) {
  if (t.hour < 12) return "صباح الفل يا دابيل، ناقصك حاجة الصبح؟";
  if (t.hour < 18) return "مساء الخير يا دابيل، تحت أمرك.";
  return "مساء النور يا دابيل، إيه الأخبار؟";
}

}  // namespace yaro
