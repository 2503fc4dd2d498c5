#include "core/device_words.h"

#include <gtest/gtest.h>

#include "core/cascade.h"
#include "core/normalize.h"
#include "support/stand_in_ports.h"

namespace yaro {
namespace {

TEST(DeviceWords, WhatATurnAsksOfTheDevice) {
  struct Case {
    const char* said;
    std::optional<DeviceRequest> asked;
  };
  const DeviceRequest read{DeviceAsk::readVolume, 0};
  const DeviceRequest battery{DeviceAsk::battery, 0};
  const std::vector<Case> cases = {
      {"خلي الصوت 30", DeviceRequest{DeviceAsk::setVolume, 30}},
      {"خلّي الصوت ٣٠٪", DeviceRequest{DeviceAsk::setVolume, 30}},  // Arabic-Indic digits
      {"خلي الصوت 0", DeviceRequest{DeviceAsk::setVolume, 0}},
      {"خلي الصوت 100", DeviceRequest{DeviceAsk::setVolume, 100}},
      {"set the volume to 75", DeviceRequest{DeviceAsk::setVolume, 75}},
      {"الصوت على النص", DeviceRequest{DeviceAsk::setVolume, 50}},
      {"خلي الصوت نص", DeviceRequest{DeviceAsk::setVolume, 50}},
      {"الصوت كام؟", read},
      {"الصوت عالي قد إيه", read},
      {"what volume level", read},
      {"البطارية كام", battery},
      {"الشاحن متوصل؟", battery},
      {"how much battery", battery},
      // Not a level: above 100, or more digits than a level has.
      {"خلي الصوت 101", std::nullopt},
      {"خلي الصوت 0050", std::nullopt},
      // The word alone asks nothing.
      {"الصوت", std::nullopt},
      {"الساعه كام", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(readDeviceRequest(normalize(c.said)), c.asked) << c.said;
}

TEST(DeviceWords, TheLevelAndTheBatteryInWords) {
  EXPECT_EQ(volumeSetLine(30), "خليت الصوت 30%.");
  EXPECT_EQ(volumeNowLine(45), "الصوت دلوقتي 45%.");
  struct Case {
    BatteryState battery;
    const char* line;
  };
  const std::vector<Case> cases = {
      {{true, 73, true, true, -1}, "البطارية 73% وبتشحن."},
      {{true, 41, false, false, 120}, "البطارية 41%، فاضل حوالي ساعتين."},
      {{false, 0, false, false, -1}, "الجهاز ده مش عليه بطارية."},
      // Full and on the charger: no longer charging.
      {{true, 100, false, true, -1}, "البطارية 100% والشاحن متوصل."},
      {{true, 41, false, false, -1}, "البطارية 41%."},
      // Hours to the nearest; an hour and a half reads as two; under an hour in minutes.
      {{true, 90, false, false, 60}, "البطارية 90%، فاضل حوالي ساعة."},
      {{true, 90, false, false, 89}, "البطارية 90%، فاضل حوالي ساعة."},
      {{true, 90, false, false, 90}, "البطارية 90%، فاضل حوالي ساعتين."},
      {{true, 90, false, false, 200}, "البطارية 90%، فاضل حوالي 3 ساعات."},
      {{true, 99, false, false, 660}, "البطارية 99%، فاضل حوالي 11 ساعة."},
      {{true, 20, false, false, 2}, "البطارية 20%، فاضل حوالي دقيقتين."},
      {{true, 20, false, false, 7}, "البطارية 20%، فاضل حوالي 7 دقايق."},
      {{true, 20, false, false, 45}, "البطارية 20%، فاضل حوالي 45 دقيقة."},
      {{true, 1, false, false, 0}, "البطارية 1%، فاضل حوالي دقيقة."},
  };
  for (const auto& c : cases) EXPECT_EQ(batteryLine(c.battery), c.line) << c.line;
}

TEST(DeviceWords, AFailedReadOrSetSaysSo) {
  PlayerQueue queue;
  CascadePorts ports = standInPorts(queue);
  ports.desktop.volumeLevel = [] { return Result<int>(failure("no playback device")); };
  ports.desktop.setVolumeLevel = [](int) { return Status(failure("no playback device")); };
  ports.desktop.battery = [] { return Result<BatteryState>(failure("no power information")); };
  EXPECT_EQ(ask(ports, "الصوت كام").say, kVolumeUnknown);
  EXPECT_EQ(ask(ports, "خلي الصوت 30").say, kVolumeUnknown);
  EXPECT_EQ(ask(ports, "البطارية كام").say, kBatteryUnknown);
}

}  // namespace
}  // namespace yaro
