#include "core/device_words.h"

#include "common/utf8.h"
#include "core/lexicon.h"
#include "core/normalize.h"

namespace yaro {
namespace {

const PhraseList& kVolumeWords = lexicon::list("device-volume");
const PhraseList& kBatteryWords = lexicon::list("device-battery");
// Asking for the level rather than moving it.
const PhraseList& kHowMuch = lexicon::list("device-how-much");
const PhraseList& kHalf = lexicon::list("device-half");

// The first number written in the text (ASCII or Arabic-Indic digits), or -1; at most three
// digits, as a level is.
int firstNumber(const std::string& text) {
  int value = -1;
  int digits = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = utf8::decode(text, pos);
    int d = -1;
    if (c >= U'0' && c <= U'9') d = static_cast<int>(c - U'0');
    if (c >= 0x0660 && c <= 0x0669) d = static_cast<int>(c - 0x0660);
    if (c >= 0x06F0 && c <= 0x06F9) d = static_cast<int>(c - 0x06F0);
    if (d < 0) {
      if (digits > 0) break;
      continue;
    }
    if (++digits > 3) return -1;
    value = (value < 0 ? 0 : value * 10) + d;
  }
  return value;
}

// "ساعة", "ساعتين", "3 ساعات", "11 ساعة"; likewise minutes.
std::string counted(int n, const char* one, const char* two, const char* few, const char* many) {
  if (n == 1) return one;
  if (n == 2) return two;
  return std::to_string(n) + " " + (n <= 10 ? few : many);
}

std::string timeLeft(int minutes) {
  if (minutes < 60) return counted(minutes < 1 ? 1 : minutes, "دقيقة", "دقيقتين", "دقايق", "دقيقة");
  // To the nearest hour; an hour and a half and more reads as two.
  const int hours = (minutes + 30) / 60;
  return counted(hours, "ساعة", "ساعتين", "ساعات", "ساعة");
}

}  // namespace

const PhraseList& kDeviceWords = lexicon::list("device");

std::optional<DeviceRequest> readDeviceRequest(const std::string& normalized) {
  if (hasAny(normalized, kBatteryWords)) return DeviceRequest{DeviceAsk::battery, 0};
  if (!hasAny(normalized, kVolumeWords)) return std::nullopt;
  const std::string after = stripAfter(normalized, kVolumeWords);
  const int number = firstNumber(normalized);
  if (number > 100) return std::nullopt;
  if (number >= 0) return DeviceRequest{DeviceAsk::setVolume, number};
  if (hasAny(after, kHalf)) return DeviceRequest{DeviceAsk::setVolume, 50};
  if (hasAny(normalized, kHowMuch)) return DeviceRequest{DeviceAsk::readVolume, 0};
  return std::nullopt;
}

std::string volumeSetLine(int percent) { return "خليت الصوت " + std::to_string(percent) + "%."; }

std::string volumeNowLine(int percent) { return "الصوت دلوقتي " + std::to_string(percent) + "%."; }

std::string batteryLine(const BatteryState& b) {
  if (!b.present) return "الجهاز ده مش عليه بطارية.";
  const std::string level = "البطارية " + std::to_string(b.percent) + "%";
  if (b.charging) return level + " وبتشحن.";
  if (b.pluggedIn) return level + " والشاحن متوصل.";
  if (b.minutesLeft >= 0) return level + "، فاضل حوالي " + timeLeft(b.minutesLeft) + ".";
  return level + ".";
}

}  // namespace yaro
