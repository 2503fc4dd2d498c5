#include "core/clock_words.h"

namespace yaro {
namespace {

// "ودقيقة", "ودقيقتين", "و5 دقايق", "و20 دقيقة": the counted noun agrees with the number.
std::string minutesWord(int m) {
  if (m == 1) return "ودقيقة";
  if (m == 2) return "ودقيقتين";
  return "و" + std::to_string(m) + (m <= 10 ? " دقايق" : " دقيقة");
}

}  // namespace

int twelveHour(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

const char* dayPart(int hour) {
  if (hour < 3) return "بالليل";
  if (hour < 5) return "الفجر";
  if (hour < 12) return "الصبح";
  if (hour < 15) return "الضهر";
  if (hour < 17) return "العصر";
  if (hour < 20) return "المسا";
  return "بالليل";
}

std::string clockPlain(const ClockReading& t) {
  const int h = twelveHour(t.hour);
  switch (t.minute) {
    case 0:
      return std::to_string(h);
    case 15:
      return std::to_string(h) + " وربع";
    case 30:
      return std::to_string(h) + " ونص";
    case 45:
      return std::to_string(twelveHour(t.hour + 1)) + " إلا ربع";
    default:
      return std::to_string(h) + " " + minutesWord(t.minute);
  }
}

std::string clockWithPart(const ClockReading& t) {
  return clockPlain(t) + " " + dayPart(t.minute == 45 ? (t.hour + 1) % 24 : t.hour);
}

std::string clockShort(const ClockReading& t) {
  const std::string h = std::to_string(twelveHour(t.hour));
  return t.minute == 0 ? h : h + " و" + std::to_string(t.minute);
}

}  // namespace yaro
