#pragma once
// The one place that builds the program's parts from the settings and hands them in.
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "common/result.h"
#include "core/cascade_ports.h"
#include "core/clock_lines.h"
#include "core/player.h"
#include "desktop/backend.h"
#include "http/http_types.h"
#include "services/llm_reply.h"
#include "services/tts_cache.h"
#include "services/youtube.h"

namespace yaro {

struct App;

// The services with state of their own (the video search's cache, the model list, the speech
// cache), owned by the wiring rather than by function-local statics.
struct Services {
  Services(const Settings& s, SpeechShelf shelf);
  VideoSearch videos;
  ReplyChain replies;
  Conversation conversation;  // the recent chat, in memory only
  PlayerQueue playerQueue;    // the last music search's list
  SpeechCache speech;         // the audio of texts already spoken
};

struct Wiring {
  std::unique_ptr<Services> services;  // used by `app` for as long as it serves
  std::vector<Route> routes;
};

// The desktop back end of the system this program was built for (on Linux reading the battery
// from the settings' power-supply folder when one is given).
DesktopBackend systemBackend(const Settings& settings = {});

// Hands the platform layer the settings it keeps (where the system's tools are looked for).
// Called as soon as the settings are read: a second start opens its window before `wire`.
void wirePlatform(const Settings& settings);

// speech_cache.bin in the per-user folder (the fixed sentences' audio); "" without one.
std::string speechCachePath();

// The speech cache's disk side: the file above, the fixed sentences, and the quit of `app`.
SpeechShelf speechShelf(const App& app);

// reminders.json in the per-user folder, next to access.key; "" when there is no such folder.
std::string remindersPath();

// The clock port of the cascade: its sentences and the reminder rule's "now" each read `clock`
// once; the instants and zone offsets come from the system.
ClockPort clockPort(const LocalClock& clock);

// The chat port of the cascade: the fallback's reply chain with the recent exchanges of
// `conversation`, which keeps each answered turn (the utterance as sent), and forgetting them.
ChatPort chatPort(ReplyChain& chain, Conversation& conversation);

// Builds the services and the desktop from `settings`, fills every port of `app.ports` (the one
// place they are built), the handlers' services and the route table. Refused, naming what is
// missing, when the ports leave a member a rule calls empty (checkPorts).
Result<Wiring> wire(App& app, const Settings& settings);

}  // namespace yaro
