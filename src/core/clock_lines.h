#pragma once
// The spoken time, date and greeting sentences, each from one reading of the local clock.
#include <functional>
#include <string>

namespace yaro {

// One reading of the local wall clock.
struct LocalTime {
  int year = 1970;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 0;  // 0 = Sunday
  int hour = 0;     // 0..23
  int minute = 0;   // 0..59
};

using LocalClock = std::function<LocalTime()>;

// «يناير» .. «ديسمبر» (1 = January); the weekdays' names are in core/day_words.h.
const char* monthName(int month);

std::string timeLine(const LocalTime& t);
std::string dateLine(const LocalTime& t);
std::string greetingLine(const LocalTime& t);

}  // namespace yaro
