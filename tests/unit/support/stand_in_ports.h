#pragma once
// A complete set of cascade ports for tests that look at a few rules: every member is set (the
// cascade calls whatever a rule needs, nothing is passed over) and does nothing a test would
// notice, answering "" or a failure. A test replaces the members its rules read.
#include <string>

#include "core/cascade_ports.h"
#include "core/catalogues.h"
#include "core/music.h"
#include "core/places.h"

namespace yaro {

// `queue` is the music rule's list (the test's own, so no test sees another's).
inline CascadePorts standInPorts(PlayerQueue& queue) {
  CascadePorts p;
  p.desktop.addPending = [](ActionKind, const std::string&, const std::string&) {
    return std::string("p1-1");
  };
  p.desktop.runAction = [](const Action&) { return std::string(); };
  p.desktop.findFile = [](const std::string&) { return std::string(); };
  p.desktop.volumeLevel = [] { return failure<int>("no volume here"); };
  p.desktop.setVolumeLevel = [](int) -> Status { return failure("no volume here"); };
  p.desktop.battery = [] { return failure<BatteryState>("no battery here"); };
  p.desktop.setAutostart = [](bool) -> Status { return failure("no autostart here"); };
  p.catalogues.findApp = [](const std::string&) { return std::optional<AppSpec>(); };
  p.catalogues.findSite = [](const std::string&) { return std::optional<std::string>(); };
  p.catalogues.findFolder = [](const std::string&) { return std::optional<std::string>(); };
  p.clock.timeLine = [] { return std::string(); };
  p.clock.dateLine = [] { return std::string(); };
  p.clock.greetingLine = [] { return std::string(); };
  p.clock.localDateTime = [] { return LocalDateTime{2026, 12, 17, 10, 26, 30}; };
  p.clock.nowMs = [] { return std::int64_t{1797508800000}; };  // 12:00 UTC, 17 December 2026
  p.clock.zoneOffset = [](const std::string&, std::int64_t) { return std::optional<int>(); };
  p.places.weatherReport = [] { return failure<std::string>("no weather here"); };
  p.places.placeWeather = [](const WeatherAsk&) {
    return failure<std::optional<std::string>>("no weather here");
  };
  p.places.findPlace = [](const WeatherAsk&) {
    return failure<std::optional<Place>>("no places here");
  };
  p.places.homePlace = [] { return homePlace(); };
  p.places.setHomePlace = [](const Place&) -> Status { return failure("no home here"); };
  p.reminders.answer = [](const ReminderIntent&) { return std::string(); };
  p.music.isMusicRequest = [](const std::string&) { return false; };
  p.music.extractMusicQuery = [](const std::string&) { return std::string(); };
  p.music.searchYouTube = [](const std::string&) {
    return failure<std::vector<Video>>("no videos here");
  };
  p.music.embeddable = [](const std::string&) { return true; };
  p.music.playerQueue = &queue;
  p.chat.llmReply = [](const std::string&) { return failure<std::string>("no chat here"); };
  p.chat.forgetConversation = [] {};
  return p;
}

// The program's own catalogues and music detection (its veto reads these catalogues), as the
// wiring sets them with the public site addresses.
inline void useRealWords(CascadePorts& p) {
  p.catalogues.findApp = findApp;
  p.catalogues.findSite = findSite;
  p.catalogues.findFolder = findFolder;
  const CatalogueLookups veto{findApp, findSite, findFolder};
  p.music.isMusicRequest = [veto](const std::string& n) { return isMusicRequest(n, veto); };
  p.music.extractMusicQuery = [](const std::string& n) { return extractMusicQuery(n); };
}

}  // namespace yaro
