// The volume's level and the battery on the Linux desktop: the sound servers' own output as
// they print it, and power-supply folders laid out as the kernel's.
#include "desktop/linux/device_state.h"

#include <gtest/gtest.h>

#include "support/linux_desktop_fakes.h"
#include "support/test_env.h"

namespace yaro {
namespace {

TEST(LinuxVolume, ReadFromWhatTheSoundServersPrint) {
  EXPECT_EQ(wpctlVolume("Volume: 0.45"), 45);
  EXPECT_EQ(wpctlVolume("Volume: 0.30 [MUTED]\n"), 30);
  EXPECT_EQ(wpctlVolume("Volume: 1.00"), 100);
  EXPECT_EQ(wpctlVolume("Volume: 0.299"), 30);
  EXPECT_EQ(wpctlVolume("Failed to get volume"), std::nullopt);
  EXPECT_EQ(pactlVolume("Volume: front-left: 29491 /  45% / -20.81 dB,   front-right: 29491 /  "
                        "45% / -20.81 dB\n        balance 0.00"),
            45);
  EXPECT_EQ(pactlVolume("Volume: mono: 65536 / 100% / 0.00 dB"), 100);
  EXPECT_EQ(pactlVolume("Connection failure: Connection refused"), std::nullopt);
}

TEST(LinuxVolume, WpctlFirstThenPactlAndASetEndsAMute) {
  struct Case {
    std::set<std::string> installed;
    std::vector<Started> setCalls;
    bool ok;
  };
  const std::vector<Case> cases = {
      {{"wpctl", "pactl"},
       {waited("wpctl", {"set-volume", "@DEFAULT_AUDIO_SINK@", "30%"}),
        waited("wpctl", {"set-mute", "@DEFAULT_AUDIO_SINK@", "0"})},
       true},
      {{"pactl"},
       {waited("pactl", {"set-sink-volume", "@DEFAULT_SINK@", "30%"}),
        waited("pactl", {"set-sink-mute", "@DEFAULT_SINK@", "0"})},
       true},
      {{}, {}, false},
  };
  for (const auto& c : cases) {
    FakeLinuxDesktop fake;
    fake.installed = c.installed;
    fake.acts["wpctl"] = [](const Command&) { return std::string("Volume: 0.45"); };
    fake.acts["pactl"] = [](const Command&) {
      return std::string("Volume: front-left: 29491 /  44% / -20.81 dB");
    };
    const DesktopBackend b = fake.backend();
    EXPECT_EQ(b.setVolume(30).ok(), c.ok);
    EXPECT_EQ(fake.tried, c.setCalls);
    const auto level = b.volumeLevel();
    ASSERT_EQ(level.ok(), c.ok);
    if (c.ok) EXPECT_EQ(level.value(), c.installed.count("wpctl") ? 45 : 44);
  }
  // wpctl there but failing: pactl answers.
  FakeLinuxDesktop fake;
  fake.installed = {"wpctl", "pactl"};
  fake.failing = {"wpctl"};
  fake.acts["pactl"] = [](const Command&) { return std::string("Volume: mono: 1 /  7% / x"); };
  EXPECT_EQ(fake.backend().volumeLevel().value(), 7);
}

TEST(LinuxBattery, FromThePowerSupplyFolder) {
  struct Entry {
    const char* name;
    std::map<std::string, std::string> files;
  };
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    BatteryState battery;
  };
  const Entry ac{"AC", {{"type", "Mains"}, {"online", "1"}}};
  const Entry acOff{"AC", {{"type", "Mains"}, {"online", "0"}}};
  const std::vector<Case> cases = {
      {"charging",
       {ac, {"BAT0", {{"type", "Battery"}, {"capacity", "73"}, {"status", "Charging"}}}},
       {true, 73, true, true, -1}},
      {"on battery, energy over power",
       {acOff,
        {"BAT0",
         {{"type", "Battery"},
          {"capacity", "41"},
          {"status", "Discharging"},
          {"energy_now", "20000000"},
          {"power_now", "10000000"}}}},
       {true, 41, false, false, 120}},
      {"on battery, charge over current",
       {{"BAT1",
         {{"type", "Battery"},
          {"capacity", "50"},
          {"status", "Discharging"},
          {"charge_now", "1000000"},
          {"current_now", "2000000"}}}},
       {true, 50, false, false, 30}},
      {"full on the charger",
       {ac, {"BAT0", {{"type", "Battery"}, {"capacity", "100"}, {"status", "Full"}}}},
       {true, 100, false, true, -1}},
      // A mouse's battery is no system battery.
      {"desktop with a wireless mouse",
       {ac, {"hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "80"}}}},
       {false, 0, false, false, -1}},
      {"no power supply at all", {}, {false, 0, false, false, -1}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const auto& e : c.entries)
      for (const auto& [file, value] : e.files) writeFile(dir.path / e.name / file, value + "\n");
    EXPECT_EQ(powerSupplyBattery(platform::fromPath(dir.path)), c.battery) << c.what;
  }
  EXPECT_EQ(powerSupplyBattery("/no/such/folder"), BatteryState{});
}

}  // namespace
}  // namespace yaro
