#pragma once
// What the cascade's rules reach outside the understanding work, as a few named ports grouped
// by what they serve. Only the composition root (app/wiring.cpp) fills them; every member a rule
// of the table needs must be set (rules.h, checkPorts), so an empty one is a start-up fault and
// never a rule quietly passed over.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "core/action.h"
#include "core/device_words.h"
#include "core/places.h"
#include "core/player.h"
#include "core/records.h"
#include "core/reminder_types.h"
#include "core/weather_ask.h"

namespace yaro {

inline constexpr const char* kDefaultWebSearch = "https://www.google.com/search";

// The computer: running an action now, one waiting for the user's yes, the user's files, the
// playback volume, the battery and starting with the computer.
struct DesktopPort {
  // Keeps a grave action until the user says yes; its id for the page.
  std::function<std::string(ActionKind kind, const std::string& arg, const std::string& say)>
      addPending;
  std::function<std::string(const Action& action)> runAction;
  // The full path of the user's file whose name holds `name`, or "" when none is found.
  std::function<std::string(const std::string& name)> findFile;
  // The playback volume's level (0..100), setting it, and the battery (core/device_words.h).
  std::function<Result<int>()> volumeLevel;
  std::function<Status(int percent)> setVolumeLevel;
  std::function<Result<BatteryState>()> battery;
  // Starting with the computer (true) or no longer (false), for this user (core/autostart_words.h).
  std::function<Status(bool on)> setAutostart;
};

// What "open" names: the applications, sites and folders the program knows, and the web search
// page for everything else.
struct CataloguePort {
  std::function<std::optional<AppSpec>(const std::string& normalized)> findApp;
  std::function<std::optional<std::string>(const std::string& normalized)> findSite;
  std::function<std::optional<std::string>(const std::string& normalized)> findFolder;
  // A search address is this + "?q=" + the escaped text.
  std::string webSearchUrl = kDefaultWebSearch;
};

// The local clock's sentences and the instants the prayer times and the time abroad read.
struct ClockPort {
  std::function<std::string()> timeLine;
  std::function<std::string()> dateLine;
  std::function<std::string()> greetingLine;
  // The local wall clock the reminder rule reads clock times against ("now").
  std::function<LocalDateTime()> localDateTime;
  // The wall clock in epoch milliseconds (UTC): "now" for prayer times and the time abroad.
  std::function<std::int64_t()> nowMs;
  // Minutes east of UTC in an IANA zone at an instant, by the system's zone rules; nothing for
  // a zone the system does not know.
  std::function<std::optional<int>(const std::string& zone, std::int64_t epochMs)> zoneOffset;
};

// The weather and places: the home forecast, a forecast elsewhere or on another day, finding a
// named place, and where the user lives.
struct PlacesPort {
  std::function<Result<std::string>()> weatherReport;
  // A forecast asked for a named place or another day than today: its sentence, nothing when
  // the place is not known anywhere, or an error.
  std::function<Result<std::optional<std::string>>(const WeatherAsk& ask)> placeWeather;
  // A place named in an utterance: the built-in tables, else the geocoding service; nothing
  // when it is not known anywhere, or an error.
  std::function<Result<std::optional<Place>>(const WeatherAsk& ask)> findPlace;
  // Where the user lives (prayer times asked without a place), and keeping a new one.
  std::function<Place()> homePlace;
  std::function<Status(const Place& place)> setHomePlace;
};

// The timers, alarms and reminders.
struct RemindersPort {
  // Sets, lists or cancels them and gives the reply (the store's side).
  std::function<std::string(const ReminderIntent& intent)> answer;
};

// Music: telling a song request, searching the videos, and the list next and previous step
// through.
struct MusicPort {
  std::function<bool(const std::string& normalized)> isMusicRequest;
  std::function<std::string(const std::string& normalized)> extractMusicQuery;
  std::function<Result<std::vector<Video>>(const std::string& query)> searchYouTube;
  std::function<bool(const std::string& videoId)> embeddable;
  // The list of the last music search.
  PlayerQueue* playerQueue = nullptr;
};

// The conversation model, for every turn no other rule answers.
struct ChatPort {
  std::function<Result<std::string>(const std::string& utterance)> llmReply;
  // Forgets the recent chat that llmReply sends along with each utterance.
  std::function<void()> forgetConversation;
};

struct CascadePorts {
  DesktopPort desktop;
  CataloguePort catalogues;
  ClockPort clock;
  PlacesPort places;
  RemindersPort reminders;
  MusicPort music;
  ChatPort chat;
};

}  // namespace yaro
