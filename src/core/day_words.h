#pragma once
// The words for days, heard and said, in one table: today, tomorrow and the day after
// («النهارده», «بكره», «بعد بكره», "tomorrow") and the weekdays («الجمعه», «جمعه», "friday").
// The reminders, the prayer times, the weather and the date line all read and say them here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yaro {

// A day named relative to today: its normalised words and how many days ahead it is.
struct RelativeDay {
  std::vector<std::string> words;
  int daysAhead = 0;
};
// Longest first, so «بعد بكره» is found before «بكره».
const std::vector<RelativeDay>& relativeDays();
// True when `word` (normalised) is one of the words of relativeDays().
bool isRelativeDayWord(std::string_view word);
// «النهارده», «بكرة», «بعد بكرة» for 0, 1, 2 days ahead.
const char* relativeDayName(int daysAhead);

// Which weekday names a reading accepts: a day named alone («الجمعه», "friday"), or also the
// forms said after «كل»/"every" («جمعه», "fridays").
enum class WeekdayForms { alone, afterEvery };
// The weekday (0 = Sunday) `word` (normalised) names.
std::optional<int> weekdayHeard(std::string_view word, WeekdayForms forms);

// «الأحد» .. «السبت» (0 = Sunday): a weekday said alone.
const char* weekdayName(int weekday);
// «حد» .. «سبت»: a weekday after «كل» («كل جمعة»).
const char* weekdayBareName(int weekday);

}  // namespace yaro
