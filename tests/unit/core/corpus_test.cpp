// The corpus: hundreds of utterances as people say them, each with the rule that must answer
// and what it must act on, through the real cascade, lexicon, catalogues and music detector
// (only the desktop, the network and the model are stand-ins). Prints the rate per rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "core/cascade.h"
#include "core/catalogues.h"
#include "core/music.h"
#include "core/places.h"
#include "core/rules.h"
#include "corpus_rows.h"
#include "support/stand_in_ports.h"

namespace yaro {
namespace {

// What a turn did, in the words of the corpus's detail column.
struct Seen {
  std::vector<std::string> details;
};

CascadePorts corpusPorts(Seen& seen, PlayerQueue& queue) {
  CascadePorts ports = standInPorts(queue);
  ports.desktop.addPending = [](ActionKind, const std::string&, const std::string&) {
    return std::string("p1-1");
  };
  ports.desktop.runAction = [&seen](const Action& a) {
    seen.details.push_back(a.kind == ActionKind::app ? a.app.exec : a.arg);
    return std::string("ok");
  };
  ports.desktop.findFile = [&seen](const std::string& name) {
    seen.details.push_back(name);
    return std::string("/home/d/Documents/") + name + ".txt";
  };
  ports.clock.timeLine = [] { return std::string("time"); };
  ports.clock.dateLine = [] { return std::string("date"); };
  ports.clock.greetingLine = [] { return std::string("hello"); };
  ports.places.weatherReport = [&seen] {
    seen.details.push_back("/today");
    return success(std::string("weather"));
  };
  ports.places.placeWeather = [&seen](const WeatherAsk& a) -> Result<std::optional<std::string>> {
    const char* day = a.day == ForecastDay::today      ? "today"
                      : a.day == ForecastDay::tomorrow ? "tomorrow"
                                                       : "afterTomorrow";
    seen.details.push_back(a.place + "/" + day);
    return std::optional<std::string>("weather there");
  };
  useRealWords(ports);
  ports.music.searchYouTube = [&seen](const std::string& q) {
    seen.details.push_back(q);
    return success(std::vector<Video>{{"abcdefghijk", "t", "1:00", "x"}});
  };
  ports.music.embeddable = [](const std::string&) { return true; };
  ports.chat.llmReply = [](const std::string&) { return success(std::string("chat")); };
  ports.reminders.answer = [](const ReminderIntent&) { return std::string("reminded"); };
  ports.clock.localDateTime = [] { return LocalDateTime{2026, 12, 17, 10, 26, 30}; };
  ports.chat.forgetConversation = [] {};
  ports.catalogues.webSearchUrl = "https://www.google.com/search";
  // 12:00 UTC on 17 December 2026; every zone at Egypt's offset, every place found.
  ports.clock.nowMs = [] { return std::int64_t{1797508800000}; };
  ports.clock.zoneOffset = [](const std::string&, std::int64_t) -> std::optional<int> {
    return 120;
  };
  ports.places.findPlace = [&seen](const WeatherAsk& a) -> Result<std::optional<Place>> {
    seen.details.push_back(a.place);
    return success(std::optional<Place>(homePlace()));
  };
  ports.places.homePlace = [] { return homePlace(); };
  ports.places.setHomePlace = [](const Place&) { return Status(); };
  ports.desktop.volumeLevel = [] { return success(45); };
  ports.desktop.setVolumeLevel = [&seen](int percent) {
    seen.details.push_back(std::to_string(percent));
    return Status();
  };
  ports.desktop.battery = [] { return success(BatteryState{true, 73, true, true, -1}); };
  ports.desktop.setAutostart = [&seen](bool on) {
    seen.details.push_back(on ? "on" : "off");
    return Status();
  };
  return ports;
}

struct Row {
  std::string text, rule, detail;
  bool playing = false;
  bool knownMiss = false;
};

std::vector<Row> readRows(const char* table) {
  std::vector<Row> rows;
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    Row r;
    const auto a = line.find('|');
    const auto b = line.find('|', a == std::string::npos ? a : a + 1);
    r.text = line.substr(0, a);
    if (a != std::string::npos) r.rule = line.substr(a + 1, b - a - 1);
    if (b != std::string::npos) r.detail = line.substr(b + 1);
    if (!r.rule.empty() && r.rule[0] == '?') r.knownMiss = true, r.rule.erase(0, 1);
    if (r.text[0] == '?') r.knownMiss = true, r.text.erase(0, 1);
    if (!r.rule.empty() && r.rule.back() == '@') r.playing = true, r.rule.pop_back();
    if (r.rule.empty()) r.rule = "fallback";
    rows.push_back(r);
  }
  return rows;
}

// The rule that answered and the detail the turn acted on (the last one it noted: a search
// notes its query, an opened file its name first and then the path).
std::pair<std::string, std::string> answer(const Row& r) {
  Seen seen;
  PlayerQueue queue;
  keepQueue(queue,
            {{"aaaaaaaaaaa", "a", "1:00", "x"},
             {"bbbbbbbbbbb", "b", "1:00", "x"},
             {"ccccccccccc", "c", "1:00", "x"}},
            1);
  const CascadePorts ports = corpusPorts(seen, queue);
  const auto got = askWithRule(ports, r.text, r.playing ? PlayerState::playing : PlayerState::none);
  // A web search acts on its query, which its sentence repeats.
  const std::string head = "ببحث لك عن ", tail = " على جوجل.";
  if (got.rule == "web search" && got.reply.say.size() > head.size() + tail.size())
    return {"web search",
            got.reply.say.substr(head.size(), got.reply.say.size() - head.size() - tail.size())};
  return {std::string(got.rule), seen.details.empty() ? "" : seen.details.front()};
}

TEST(Corpus, EveryUtteranceReachesItsRuleWithItsDetail) {
  const std::vector<Row> rows = readRows(corpus::kUnderstood);
  ASSERT_GE(rows.size(), 400u);
  std::map<std::string, std::pair<int, int>> rate;  // rule: right, all
  int right = 0;
  for (const Row& r : rows) {
    const auto [rule, detail] = answer(r);
    const bool ok = rule == r.rule && (r.detail.empty() || detail == r.detail);
    auto& [good, all] = rate[r.rule];
    good += ok ? 1 : 0;
    ++all;
    right += ok ? 1 : 0;
    if (r.knownMiss) continue;
    EXPECT_EQ(rule, r.rule) << r.text;
    if (!r.detail.empty()) EXPECT_EQ(detail, r.detail) << r.text;
  }
  std::printf("corpus: %d of %zu understood (%.1f%%)\n", right, rows.size(),
              100.0 * right / static_cast<double>(rows.size()));
  for (const auto& [rule, counts] : rate)
    std::printf("  %-20s %3d of %3d\n", rule.c_str(), counts.first, counts.second);
}

TEST(Corpus, SentencesWithATriggerInsideAnotherWordOrSenseReachTheChat) {
  const std::vector<Row> rows = readRows(corpus::kChat);
  ASSERT_GE(rows.size(), 30u);
  int right = 0;
  for (const Row& r : rows) {
    const std::string rule = answer(r).first;
    right += rule == "fallback" ? 1 : 0;
    if (!r.knownMiss) EXPECT_EQ(rule, "fallback") << r.text;
  }
  std::printf("chat: %d of %zu reach the chat\n", right, rows.size());
}

}  // namespace
}  // namespace yaro
