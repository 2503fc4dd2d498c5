// One ask through the whole cascade for a chat sentence (every rule is tried and none takes
// it, the dearest path): median time over repeated runs for a 20-word and a 2,000-word text.
// The desktop, network and model stand-ins answer at once, so only the understanding counts.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/cascade.h"
#include "core/catalogues.h"
#include "core/music.h"
#include "core/places.h"
#include "core/player.h"

namespace {

using namespace yaro;

// Every member a rule may call, answering at once.
CascadePorts standIns(PlayerQueue& queue) {
  CascadePorts p;
  p.desktop.addPending = [](ActionKind, const std::string&, const std::string&) {
    return std::string("p1-1");
  };
  p.desktop.runAction = [](const Action&) { return std::string("ok"); };
  p.desktop.findFile = [](const std::string&) { return std::string(); };
  p.desktop.volumeLevel = [] { return Result<int>(50); };
  p.desktop.setVolumeLevel = [](int) { return Status(); };
  p.desktop.battery = [] { return Result<BatteryState>(BatteryState{}); };
  p.desktop.setAutostart = [](bool) { return Status(); };
  p.catalogues.findApp = findApp;
  p.catalogues.findSite = findSite;
  p.catalogues.findFolder = findFolder;
  p.clock.timeLine = [] { return std::string("time"); };
  p.clock.dateLine = [] { return std::string("date"); };
  p.clock.greetingLine = [] { return std::string("hello"); };
  p.clock.localDateTime = [] { return LocalDateTime{2026, 12, 17, 10, 26, 30}; };
  p.clock.nowMs = [] { return std::int64_t{1797508800000}; };
  p.clock.zoneOffset = [](const std::string&, std::int64_t) { return std::optional<int>(120); };
  p.places.weatherReport = [] { return success(std::string("weather")); };
  p.places.placeWeather = [](const WeatherAsk&) {
    return Result<std::optional<std::string>>(std::optional<std::string>("weather"));
  };
  p.places.findPlace = [](const WeatherAsk&) {
    return Result<std::optional<Place>>(std::optional<Place>(homePlace()));
  };
  p.places.homePlace = [] { return homePlace(); };
  p.places.setHomePlace = [](const Place&) { return Status(); };
  p.reminders.answer = [](const ReminderIntent&) { return std::string("reminded"); };
  const CatalogueLookups veto{findApp, findSite, findFolder};
  p.music.isMusicRequest = [veto](const std::string& n) { return isMusicRequest(n, veto); };
  p.music.extractMusicQuery = [](const std::string& n) { return extractMusicQuery(n); };
  p.music.searchYouTube = [](const std::string&) { return success(std::vector<Video>{}); };
  p.music.embeddable = [](const std::string&) { return true; };
  p.music.playerQueue = &queue;
  p.chat.llmReply = [](const std::string&) { return success(std::string("chat")); };
  p.chat.forgetConversation = [] {};
  return p;
}

double medianMicros(const CascadePorts& ports, const std::string& text, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const AskResponse r = ask(ports, text);
    const auto end = std::chrono::steady_clock::now();
    if (r.say != "chat") std::printf("unexpected reply: %s\n", r.say.c_str());
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  PlayerQueue queue;
  const CascadePorts ports = standIns(queue);
  if (!checkPorts(ports).ok()) std::printf("a port member is missing\n");
  // Twenty words of a question for the chat, as a recogniser writes them.
  const std::string twenty =
      "يا ترى ايه رايك في فكره اني اسافر الغردقه الاجازه الجايه مع صحابي ولا نروح دهب احسن "
      "بالنسبه للميزانيه دي";
  std::string twoThousand;
  for (int i = 0; i < 100; ++i) twoThousand += (i ? " " : "") + twenty;
  std::printf("ask, 20 words: %.1f us (median of 2000)\n", medianMicros(ports, twenty, 2000));
  std::printf("ask, 2000 words: %.1f us (median of 50)\n", medianMicros(ports, twoThousand, 50));
  return 0;
}
