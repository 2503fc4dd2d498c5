// One utterance through normalisation and the whole cascade, with recording stand-ins for the
// desktop and network operations. The first bytes choose how the stand-ins answer.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/ask_handler.h"
#include "common/utf8.h"
#include "core/cascade.h"
#include "core/normalize.h"
#include "core/places.h"
#include "core/player.h"
#include "support/stand_in_ports.h"

namespace {

using namespace yaro;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const auto mode = in.ConsumeIntegral<uint16_t>();
  const std::string text = utf8::trim(in.ConsumeRemainingBytesAsString());

  const std::string n = normalize(text);
  check(normalize(n) == n);  // normalising twice changes nothing
  if (text.empty()) return 0;

  std::vector<std::string> calls;
  PlayerQueue queue;
  // Every member is set first (the shared stand-ins, with the program's own catalogues and
  // music detection); the ones below are varied by `mode` or record what they were asked.
  CascadePorts ports = standInPorts(queue);
  useRealWords(ports);
  DesktopPort& desktop = ports.desktop;
  desktop.addPending = [&](ActionKind kind, const std::string& arg, const std::string& say) {
    calls.push_back("pending " + std::string(actionName(kind)) + arg + say);
    return std::string("p1-1");
  };
  desktop.runAction = [&](const Action& a) {  // the desktop always says what it did
    calls.push_back("run " + std::string(actionName(a.kind)) + a.arg + a.app.exec + a.app.name);
    return std::string("تمام");
  };
  desktop.findFile = [mode](const std::string& name) {
    if (mode & 0x2000) return std::string();
    return "/home/u/" + name + (mode & 0x4000 ? ".EXE" : ".txt");
  };
  desktop.volumeLevel = [mode]() -> Result<int> {
    if (mode & 0x8000) return failure<int>("no volume");
    return success(static_cast<int>(mode % 101));
  };
  desktop.setVolumeLevel = [&](int level) -> Status {
    calls.push_back("volume " + std::to_string(level));
    return Status();
  };
  desktop.battery = [mode]() -> Result<BatteryState> {
    if (mode & 0x8000) return failure<BatteryState>("no battery");
    BatteryState b;
    b.percent = static_cast<int>(mode % 101);
    b.charging = (mode & 0x40) != 0;
    return success(b);
  };
  desktop.setAutostart = [&](bool on) -> Status {
    calls.push_back(on ? "autostart on" : "autostart off");
    return Status();
  };
  ClockPort& clock = ports.clock;
  clock.timeLine = [] { return std::string("الساعة"); };
  clock.dateLine = [] { return std::string("النهارده"); };
  clock.greetingLine = [] { return std::string("أهلا"); };
  clock.localDateTime = [mode] {
    return LocalDateTime{2026, 1 + mode % 12, 1 + mode % 28, mode % 24, mode % 60, 0};
  };
  clock.nowMs = [mode] { return std::int64_t{1797508800000} + std::int64_t{mode} * 3'600'000; };
  clock.zoneOffset = [mode](const std::string&, std::int64_t) -> std::optional<int> {
    if (mode & 0x10) return std::nullopt;
    return 120;
  };
  PlacesPort& places = ports.places;
  places.weatherReport = [mode]() -> Result<std::string> {
    if (mode & 1) return failure<std::string>("weather failed");
    return success(std::string("الجو"));
  };
  places.placeWeather = [mode](const WeatherAsk&) -> Result<std::optional<std::string>> {
    if (mode & 1) return failure<std::optional<std::string>>("weather failed");
    if (mode & 0x80) return success(std::optional<std::string>());
    return success(std::optional<std::string>("الجو هناك"));
  };
  places.findPlace = [mode](const WeatherAsk&) -> Result<std::optional<Place>> {
    if (mode & 1) return failure<std::optional<Place>>("geocoding failed");
    if (mode & 0x80) return success(std::optional<Place>());
    return success(std::optional<Place>(homePlace()));
  };
  places.setHomePlace = [&](const Place& p) -> Status {
    calls.push_back("home " + p.name);
    return Status();
  };
  ports.reminders.answer = [&](const ReminderIntent&) {
    calls.push_back("reminder");
    return std::string("حاضر");
  };
  MusicPort& music = ports.music;
  music.searchYouTube = [&, mode](const std::string& q) -> Result<std::vector<Video>> {
    calls.push_back("search " + q);
    if (mode & 2) return failure<std::vector<Video>>("no results parsed");
    std::vector<Video> v;
    for (int i = 0; i < ((mode >> 2) & 7); ++i)
      v.push_back(Video{"abcdefghij" + std::to_string(i % 10), q + std::to_string(i),
                        "3:0" + std::to_string(i), "t"});
    return success(v);
  };
  music.embeddable = [mode](const std::string& id) { return ((mode >> 5) + id.back()) & 1; };
  ports.chat.llmReply = [&, mode](const std::string& u) -> Result<std::string> {
    calls.push_back("llm " + u);
    if (mode & 0x100) return failure<std::string>("empty llm reply");
    return success(mode & 0x200 ? std::string() : u.substr(0, 40));
  };
  ports.chat.forgetConversation = [&] { calls.push_back("forget"); };
  check(checkPorts(ports).ok());  // every member a rule calls is set

  const AskResponse r = ask(ports, text);
  check(!r.say.empty());
  check(r.chips.size() <= 3);
  check(r.open.size() < kMaxSearchUrl);  // what a program will take
  const std::string out = encodeAskResponse(r);
  check(!out.empty() && out.back() == '\n');
  const auto j = nlohmann::json::parse(out, nullptr, false);
  check(j.is_object() && j.contains("say"));
  return 0;
}
