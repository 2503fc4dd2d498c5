#pragma once
// The command cascade: one utterance in, one reply out, through the ranked rules.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/url.h"
#include "core/action.h"
#include "core/device_words.h"
#include "core/places.h"
#include "core/player.h"
#include "core/records.h"
#include "core/reminder_types.h"
#include "core/weather_ask.h"

namespace yaro {

// The reply of one conversation turn. Every member but Say is left out of the JSON when empty.
struct AskResponse {
  std::string Say;
  std::string State;
  std::optional<::yaro::Video> Video;
  std::string Open;
  std::string Pending;
  bool Stop = false;
  std::vector<std::string> Chips;
  std::string Player;  // "pause" or "resume": what the page does to its open video player
};

inline constexpr const char* kDefaultWebSearch = "https://www.google.com/search";

// The operations other layers supply, all set at start-up by the wiring (app/wiring.cpp); a
// rule whose operations are not all set is passed over.
struct CascadeOps {
  std::function<std::string(ActionKind kind, const std::string& arg, const std::string& say)>
      addPending;
  std::function<std::string(const Action& action)> runAction;
  // The full path of the user's file whose name holds `name`, or "" when none is found.
  std::function<std::string(const std::string& name)> findFile;
  std::function<std::string()> timeLine;
  std::function<std::string()> dateLine;
  std::function<std::string()> greetingLine;
  std::function<Result<std::string>()> weatherReport;
  // A forecast asked for a named place or another day than today: its sentence, nothing when
  // the place is not known anywhere, or an error.
  std::function<Result<std::optional<std::string>>(const WeatherAsk& ask)> placeWeather;
  std::function<bool(const std::string& normalized)> isMusicRequest;
  std::function<std::string(const std::string& normalized)> extractMusicQuery;
  std::function<Result<std::vector<Video>>(const std::string& query)> searchYouTube;
  std::function<bool(const std::string& videoId)> embeddable;
  std::function<std::optional<appSpec>(const std::string& normalized)> findApp;
  std::function<std::optional<std::string>(const std::string& normalized)> findSite;
  std::function<std::optional<std::string>(const std::string& normalized)> findFolder;
  std::function<Result<std::string>(const std::string& utterance)> llmReply;
  // Sets, lists or cancels timers, alarms and reminders and gives the reply (the store's side).
  std::function<std::string(const ReminderIntent& intent)> reminders;
  // The local wall clock the reminder rule reads clock times against ("now").
  std::function<LocalDateTime()> localDateTime;
  // The wall clock in epoch milliseconds (UTC): "now" for prayer times and the time abroad.
  std::function<std::int64_t()> nowMs;
  // Minutes east of UTC in an IANA zone at an instant, by the system's zone rules; nothing for
  // a zone the system does not know.
  std::function<std::optional<int>(const std::string& zone, std::int64_t epochMs)> zoneOffset;
  // A place named in an utterance: the built-in tables, else the geocoding service; nothing
  // when it is not known anywhere, or an error.
  std::function<Result<std::optional<Place>>(const WeatherAsk& ask)> findPlace;
  // Where the user lives (prayer times asked without a place), and keeping a new one.
  std::function<Place()> homePlace;
  std::function<Status(const Place& place)> setHomePlace;
  // Forgets the recent chat that llmReply sends along with each utterance.
  std::function<void()> forgetConversation;
  // The playback volume's level (0..100), setting it, and the battery (core/device_words.h).
  std::function<Result<int>()> volumeLevel;
  std::function<Status(int percent)> setVolumeLevel;
  std::function<Result<BatteryState>()> battery;
  // Starting with the computer (true) or no longer (false), for this user (core/autostart_words.h).
  std::function<Status(bool on)> setAutostart;
  // The list of the last music search, which next and previous step through.
  PlayerQueue* playerQueue = nullptr;
  // The web search page; a search address is this + "?q=" + the escaped text.
  std::string webSearchUrl = kDefaultWebSearch;
};

// `text` is the utterance as received, trimmed and not empty; `player` what the page said of
// its video player.
AskResponse ask(const CascadeOps& ops, const std::string& text,
                PlayerState player = PlayerState::none);

// The web search address for a normalised text: the search page + "?q=" + the escaped text.
std::string webSearchUrl(const std::string& base, const std::string& text);
// The longest head of `text`, cut at a whole character and trimmed, whose search address stays
// under kMaxSearchUrl bytes.
constexpr std::size_t kMaxSearchUrl = 8000;
std::string searchableQuery(const std::string& base, const std::string& text);

// True when the path names a file that Windows would run rather than show: programs,
// installers, scripts, control-panel items, consoles, registry files, web applications, Java
// archives, shortcuts and deployment manifests (any letter case).
bool isProgramFile(const std::string& path);

}  // namespace yaro
