// The in-process desktop controls against the system's own implementation (under wine, its
// GDI, Imaging Component and Core Audio), not stand-ins.
#include "platform/system_controls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/test_env.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows/power_status.h"
#endif

namespace yaro {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32

struct PngHeader {
  bool valid = false;
  std::uint32_t width = 0, height = 0;
};

// The signature and the first chunk, which must be the image header, read by hand.
PngHeader readPngHeader(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  PngHeader h;
  if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0 ||
      bytes.compare(12, 4, "IHDR") != 0)
    return h;
  const auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  h.valid = be32(8) == 13 && bytes.compare(bytes.size() - 8, 4, "IEND") == 0;
  h.width = be32(16);
  h.height = be32(20);
  return h;
}

// Whether this session's display can be copied at all: wine without a display (its null
// driver) measures a screen but refuses to copy it.
bool screenCopies() {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 1);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  const bool ok = BitBlt(memory, 0, 0, 1, 1, screen, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

TEST(ScreenCapture, SavesTheWholeVirtualScreenAsPngUnderAnyName) {
  TempDir tmp;
  if (!screenCopies()) {
    // The failure is reported, and no file is left under the screenshot's name.
    const fs::path file = tmp.path / "Yaro-1.png";
    EXPECT_FALSE(platform::saveScreenPng(platform::fromPath(file)).ok());
    EXPECT_FALSE(fs::exists(file));
    GTEST_SKIP() << "this display cannot be copied (wine without one): run under xvfb-run";
  }
  const DPI_AWARENESS_CONTEXT before =
      SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (before) SetThreadDpiAwarenessContext(before);
  ASSERT_GT(width, 0);
  for (const char* name : {"Yaro-20250102-030405.png", "صورة الشاشة 2.png"}) {
    const fs::path file = tmp.path / fs::path(platform::toPath(name));
    const Status s = platform::saveScreenPng(platform::fromPath(file));
    ASSERT_TRUE(s.ok()) << s.error();
    const PngHeader h = readPngHeader(file);
    EXPECT_TRUE(h.valid) << name;
    EXPECT_EQ(h.width, static_cast<std::uint32_t>(width)) << name;
    EXPECT_EQ(h.height, static_cast<std::uint32_t>(height)) << name;
  }
  // A folder that is not there: a failure, and no file left behind.
  const fs::path missing = tmp.path / "gone" / "x.png";
  EXPECT_FALSE(platform::saveScreenPng(platform::fromPath(missing)).ok());
  EXPECT_FALSE(fs::exists(missing));
}

TEST(AudioVolume, SetStepAndMuteReadBackThroughTheEndpoint) {
  const auto first = platform::readVolume();
  if (!first.ok()) GTEST_SKIP() << "no playback device here: " << first.error();
  const auto level = [] {
    const auto v = platform::readVolume();
    EXPECT_TRUE(v.ok());
    return v.ok() ? v.value() : platform::VolumeLevel{-1, false};
  };
  ASSERT_TRUE(platform::setVolume(30).ok());
  EXPECT_EQ(level().percent, 30);
  ASSERT_TRUE(platform::stepVolume(2).ok());
  EXPECT_EQ(level().percent, 32);
  ASSERT_TRUE(platform::stepVolume(-2).ok());
  ASSERT_TRUE(platform::stepVolume(-2).ok());
  EXPECT_EQ(level().percent, 28);
  // Held within 0..100 at both ends.
  ASSERT_TRUE(platform::setVolume(99).ok());
  ASSERT_TRUE(platform::stepVolume(2).ok());
  EXPECT_EQ(level().percent, 100);
  ASSERT_TRUE(platform::setVolume(1).ok());
  ASSERT_TRUE(platform::stepVolume(-2).ok());
  EXPECT_EQ(level().percent, 0);
  // Mute is set, not flipped: said twice it stays muted; the level stays. A step up ends the
  // mute, a step down does not; unmuting twice stays unmuted.
  ASSERT_TRUE(platform::setVolume(40).ok());
  ASSERT_TRUE(platform::setMute(true).ok());
  ASSERT_TRUE(platform::setMute(true).ok());
  EXPECT_TRUE(level().muted);
  EXPECT_EQ(level().percent, 40);
  ASSERT_TRUE(platform::stepVolume(-2).ok());
  EXPECT_TRUE(level().muted);
  ASSERT_TRUE(platform::stepVolume(2).ok());
  EXPECT_FALSE(level().muted);
  ASSERT_TRUE(platform::setMute(true).ok());
  ASSERT_TRUE(platform::setMute(false).ok());
  ASSERT_TRUE(platform::setMute(false).ok());
  EXPECT_FALSE(level().muted);
  EXPECT_EQ(level().percent, 42);
  (void)platform::setVolume(first.value().percent);
}

// What GetSystemPowerStatus may say, as the documentation lists it, read into the record.
TEST(PowerStatus, TheSystemsFlagsRead) {
  struct Case {
    const char* what;
    BYTE ac, flag, percent;
    DWORD secondsLeft;
    bool hasBattery, charging, onMains;
    int percentRead, secondsRead;
  };
  const std::vector<Case> cases = {
      {"charging", 1, 8 | 1, 73, BATTERY_LIFE_UNKNOWN, true, true, true, 73, -1},
      {"on battery", 0, 1, 41, 7200, true, false, false, 41, 7200},
      {"on battery, no estimate", 0, 2, 9, BATTERY_LIFE_UNKNOWN, true, false, false, 9, -1},
      {"desktop", 1, 128, 255, BATTERY_LIFE_UNKNOWN, false, false, true, -1, -1},
      {"status unknown", 255, 255, 255, BATTERY_LIFE_UNKNOWN, false, false, false, -1, -1},
      {"level unknown", 1, 0, 255, BATTERY_LIFE_UNKNOWN, true, false, true, -1, -1},
  };
  for (const auto& c : cases) {
    SYSTEM_POWER_STATUS s{};
    s.ACLineStatus = c.ac;
    s.BatteryFlag = c.flag;
    s.BatteryLifePercent = c.percent;
    s.BatteryLifeTime = c.secondsLeft;
    const platform::PowerState p = platform::powerStateOf(s);
    EXPECT_EQ(p.hasBattery, c.hasBattery) << c.what;
    EXPECT_EQ(p.charging, c.charging) << c.what;
    EXPECT_EQ(p.onMains, c.onMains) << c.what;
    EXPECT_EQ(p.percent, c.percentRead) << c.what;
    EXPECT_EQ(p.secondsLeft, c.secondsRead) << c.what;
  }
  // The real call answers (under wine: the host's power supply, often none).
  const auto real = platform::readPower();
  ASSERT_TRUE(real.ok()) << real.error();
}

#endif

}  // namespace
}  // namespace yaro
