#pragma once
// A clock time as people say it, on the 12-hour clock with its part of the day: the one phrase
// the prayer times, the reminders and the time abroad all speak.
#include <string>

namespace yaro {

// A local clock reading (hour 0-23, minute 0-59).
struct ClockReading {
  int hour = 0;
  int minute = 0;
};

// 1..12 for an hour of 0-23 (midnight and noon are 12).
int twelveHour(int hour);

// The part of the day an hour (0-23) is spoken with: «بالليل» 0-2, «الفجر» 3-4, «الصبح» 5-11,
// «الضهر» 12-14, «العصر» 15-16, «المسا» 17-19, «بالليل» 20-23.
const char* dayPart(int hour);

// "7", "7 وربع", "7 ونص", "8 إلا ربع", "7 ودقيقة", "7 و5 دقايق", "7 و20 دقيقة".
std::string clockPlain(const ClockReading& t);
// clockPlain with the part of the day: "4 و37 دقيقة الفجر", "7 الصبح", "9 بالليل"; «إلا ربع»
// names the next hour, and so its part ("12 إلا ربع الضهر" for 11:45).
std::string clockWithPart(const ClockReading& t);
// "5 و12", "11 و52": a list's form, no part of the day.
std::string clockShort(const ClockReading& t);

}  // namespace yaro
