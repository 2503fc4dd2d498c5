// The fixed sentences (whose audio is kept between runs) against what the assistant really
// says: every utterance of the corpus through the real cascade, catalogues, music detector,
// clock lines, pending confirmations and desktop dispatcher (only the desktop records instead of
// acting), with the online services working and failing, and every confirmation answered.
#include "core/fixed_sentences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/wiring.h"
#include "core/cascade.h"
#include "core/catalogues.h"
#include "core/clock_lines.h"
#include "core/corpus_rows.h"
#include "core/music.h"
#include "core/pending.h"
#include "core/places.h"
#include "desktop/dispatcher.h"
#include "platform/platform.h"
#include "support/desktop_recorder.h"
#include "support/stand_in_ports.h"
#include "support/test_env.h"

namespace yaro {
namespace {

// One way the world can be while the corpus is said.
struct World {
  bool servicesWork;      // the online services (weather, search, chat, places)
  bool machineWorks;      // the machine's own (time zones, the mixer, saving a place)
  int hour;               // of the local clock (the greeting's part of the day)
  std::string foundFile;  // what the file search finds ("" nothing)
  bool screenWorks;
  std::size_t queueAt;  // the player's place in a list of 3; 3 is no list at all
  PlayerState player;
};

// Every line of the corpus tables (utterance|rule|detail), the utterance only.
std::vector<std::string> corpusUtterances() {
  std::vector<std::string> out;
  for (const char* table : {corpus::kUnderstood, corpus::kChat}) {
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::string text = line.substr(0, line.find('|'));
      if (!text.empty() && text[0] == '?') text.erase(0, 1);
      out.push_back(text);
    }
  }
  return out;
}

// What the assistant says to every utterance in `world`, with each confirmation it asks for
// answered yes, no and too late.
void sayAll(const World& world, const std::vector<std::string>& utterances,
            std::set<std::string>& said) {
  TempDir tmp;
  RecordingDesktop rec;
  rec.profile = platform::fromPath(tmp.path);
  if (world.screenWorks)
    rec.screen = [](const std::string& path) {
      std::ofstream(platform::toPath(path), std::ios::binary) << "PNG";
      return Status();
    };
  const DesktopBackend backend = rec.backend();
  PendingStore pending;
  const std::vector<Video> list = {{"aaaaaaaaaaa", "a", "1:00", "x"},
                                   {"bbbbbbbbbbb", "b", "1:00", "x"},
                                   {"ccccccccccc", "c", "1:00", "x"}};
  const auto now = Clock::now();

  PlayerQueue standInQueue;
  CascadePorts ports = standInPorts(standInQueue);
  useRealWords(ports);
  ports.desktop.runAction = [&backend](const Action& a) { return runAction(backend, a); };
  ports.desktop.findFile = [&world](const std::string&) { return world.foundFile; };
  ports.desktop.addPending = [&](ActionKind kind, const std::string& arg, const std::string& say) {
    return addPendingAt(pending, kind, arg, say, std::tm{}, now);
  };
  LocalTime t{2026, 12, 17, 4, world.hour, 26};
  ports.clock = clockPort([t] { return t; });
  ports.clock.localDateTime = [] { return LocalDateTime{2026, 12, 17, 10, 26, 30}; };
  ports.clock.nowMs = [] { return std::int64_t{1797508800000}; };
  ports.places.homePlace = [] { return homePlace(); };
  ports.chat.forgetConversation = [] {};
  ports.reminders.answer = [](const ReminderIntent&) { return std::string("reminded"); };
  ports.music.embeddable = [](const std::string&) { return true; };
  ports.desktop.battery = [] { return failure<BatteryState>("no battery information"); };
  const bool ok = world.servicesWork;
  ports.places.weatherReport = [ok]() -> Result<std::string> {
    return ok ? success(std::string("weather")) : failure("offline");
  };
  ports.places.placeWeather = [ok](const WeatherAsk&) -> Result<std::optional<std::string>> {
    if (!ok) return failure("offline");
    return success(std::optional<std::string>("weather there"));
  };
  ports.music.searchYouTube = [ok, &list](const std::string&) -> Result<std::vector<Video>> {
    return ok ? success(list) : failure("offline");
  };
  ports.chat.llmReply = [ok](const std::string&) -> Result<std::string> {
    return ok ? success(std::string("chat")) : failure("offline");
  };
  const bool machine = world.machineWorks;
  ports.clock.zoneOffset = [machine](const std::string&, std::int64_t) -> std::optional<int> {
    return machine ? std::optional<int>(120) : std::nullopt;
  };
  ports.places.findPlace = [ok](const WeatherAsk&) -> Result<std::optional<Place>> {
    if (!ok) return failure("offline");
    return success(std::optional<Place>(homePlace()));
  };
  ports.places.setHomePlace = [machine](const Place&) {
    return machine ? Status() : Status(failure("disk full"));
  };
  ports.desktop.volumeLevel = [machine]() -> Result<int> {
    return machine ? success(45) : failure("no mixer");
  };
  ports.desktop.setVolumeLevel = [machine](int) {
    return machine ? Status() : Status(failure("no mixer"));
  };

  const ActionRunner run = ports.desktop.runAction;
  for (const std::string& text : utterances) {
    // Each utterance meets the world's player list as it was (a search would replace it).
    PlayerQueue queue;
    if (world.queueAt < list.size()) keepQueue(queue, list, world.queueAt);
    ports.music.playerQueue = &queue;
    const AskResponse r = ask(ports, text, world.player);
    said.insert(r.say);
    if (r.pending.empty()) continue;
    // Answered once in time (yes or no by turn) and once more when it is gone.
    const bool yes = said.size() % 2 == 0;
    said.insert(confirmPending(pending, r.pending, yes, now, run).say);
    said.insert(confirmPending(pending, r.pending, !yes, now, run).say);
    const std::string again = ports.desktop.addPending(ActionKind::shutdown, "", r.say);
    said.insert(confirmPending(pending, again, !yes, now, run).say);
  }
}

TEST(FixedSentences, EachIsSaidForSomeUtteranceOrConfirmation) {
  const std::vector<std::string> utterances = corpusUtterances();
  ASSERT_GE(utterances.size(), 400u);
  const std::vector<World> worlds = {
      {true, true, 9, "", true, 1, PlayerState::none},
      {false, true, 15, "C:\\Users\\d\\Documents\\plan.txt", false, 2, PlayerState::playing},
      {true, false, 21, "C:\\Users\\d\\Downloads\\setup.exe", true, 3, PlayerState::playing},
  };
  std::set<std::string> said;
  for (const World& w : worlds) sayAll(w, utterances, said);

  const std::vector<std::string> fixed = fixedSentences();
  EXPECT_GE(fixed.size(), 30u);
  for (const std::string& s : fixed) EXPECT_TRUE(said.count(s)) << "never said: " << s;
  EXPECT_EQ(std::set<std::string>(fixed.begin(), fixed.end()).size(), fixed.size());
}

TEST(FixedSentences, NoneHoldsWhatTheUserSaid) {
  // Words that only the user brings: a song, a reminder's words, a place, a chat subject, a
  // searched query, a file's name (none of them is one of the assistant's own words).
  const std::vector<std::string> userWords = {
      "عمرو دياب", "تملي معاك", "الدوا", "ماما",    "طنطا", "باريس",      "الفلسفة",
      "plan.txt",  "setup",     "chat",  "weather", "بشغّل", "ببحث لك عن",
  };
  for (const std::string& s : fixedSentences()) {
    EXPECT_FALSE(s.empty());
    for (const std::string& w : userWords) EXPECT_EQ(s.find(w), std::string::npos) << s;
  }
}

}  // namespace
}  // namespace yaro
