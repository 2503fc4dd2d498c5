#include "desktop/linux/device_state.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/utf8.h"
#include "platform/platform.h"

namespace yaro {
namespace {

namespace fs = std::filesystem;

const char* const kWpctlSink = "@DEFAULT_AUDIO_SINK@";
const char* const kPactlSink = "@DEFAULT_SINK@";

std::string readValue(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return utf8::trim(s.str());
}

std::optional<long long> readNumber(const fs::path& file) {
  const std::string v = readValue(file);
  if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(v);
}

}  // namespace

std::optional<int> wpctlVolume(const std::string& text) {
  const std::string mark = "Volume: ";
  const std::size_t at = text.find(mark);
  if (at == std::string::npos) return std::nullopt;
  std::istringstream in(text.substr(at + mark.size()));
  double level = -1;
  if (!(in >> level) || level < 0) return std::nullopt;
  return static_cast<int>(std::lround(level * 100));
}

std::optional<int> pactlVolume(const std::string& text) {
  const std::size_t percent = text.find('%');
  if (percent == std::string::npos) return std::nullopt;
  std::size_t from = percent;
  while (from > 0 && text[from - 1] >= '0' && text[from - 1] <= '9') --from;
  if (from == percent || percent - from > 3) return std::nullopt;
  return std::stoi(text.substr(from, percent - from));
}

Result<int> linuxVolume(const LinuxTools& t) {
  if (!t.findProgram("wpctl").empty()) {
    const auto out = t.runOut("wpctl", {"get-volume", kWpctlSink});
    const auto level = out.status.ok() ? wpctlVolume(out.text) : std::nullopt;
    if (level) return success(*level);
  }
  if (!t.findProgram("pactl").empty()) {
    const auto out = t.runOut("pactl", {"get-sink-volume", kPactlSink});
    const auto level = out.status.ok() ? pactlVolume(out.text) : std::nullopt;
    if (level) return success(*level);
  }
  return failure<int>("no sound server answered");
}

Status linuxSetVolume(const LinuxTools& t, int percent) {
  const std::string level = std::to_string(std::clamp(percent, 0, 100)) + "%";
  if (!t.findProgram("wpctl").empty() &&
      t.runOut("wpctl", {"set-volume", kWpctlSink, level}).status.ok()) {
    ignoreStatus(t.runOut("wpctl", {"set-mute", kWpctlSink, "0"}).status,
                 "the level is set; a sink left muted is no failure of setting it");
    return {};
  }
  if (!t.findProgram("pactl").empty() &&
      t.runOut("pactl", {"set-sink-volume", kPactlSink, level}).status.ok()) {
    ignoreStatus(t.runOut("pactl", {"set-sink-mute", kPactlSink, "0"}).status,
                 "the level is set; a sink left muted is no failure of setting it");
    return {};
  }
  return failure("no sound server answered");
}

BatteryState powerSupplyBattery(const std::string& folder) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it(platform::toPath(folder), ec), end; !ec && it != end;
       it.increment(ec))
    entries.push_back(it->path());
  std::sort(entries.begin(), entries.end());  // BAT0 before BAT1
  BatteryState b;
  bool mains = false;
  std::string status;
  for (const auto& e : entries) {
    const std::string type = readValue(e / "type");
    if ((type == "Mains" || type == "USB") && readValue(e / "online") == "1") mains = true;
    if (type != "Battery" || b.present || readValue(e / "scope") == "Device") continue;
    const auto capacity = readNumber(e / "capacity");
    if (!capacity) continue;
    b.present = true;
    b.percent = static_cast<int>(std::min<long long>(*capacity, 100));
    status = readValue(e / "status");
    // What is left over how fast it goes: energy over power, or charge over current.
    for (const auto& [now, rate] :
         {std::pair{"energy_now", "power_now"}, std::pair{"charge_now", "current_now"}}) {
      const auto left = readNumber(e / now);
      const auto speed = readNumber(e / rate);
      if (left && speed && *speed > 0) {
        b.minutesLeft = static_cast<int>(*left * 60 / *speed);
        break;
      }
    }
  }
  if (!b.present) return BatteryState{};
  b.charging = status == "Charging";
  b.pluggedIn = mains || b.charging || status == "Full" || status == "Not charging";
  if (status != "Discharging" || b.pluggedIn) b.minutesLeft = -1;
  return b;
}

}  // namespace yaro
