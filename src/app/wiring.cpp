#include "app/wiring.h"

#include "api/app.h"
#include "api/confirm_handler.h"
#include "api/routes.h"
#include "app/log.h"
#include "core/catalogues.h"
#include "core/clock_lines.h"
#include "core/fixed_sentences.h"
#include "core/music.h"
#include "core/normalize.h"
#include "core/world_places.h"
#include "desktop/dispatcher.h"
#include "desktop/linux/backend.h"
#include "desktop/windows/backend.h"
#include "platform/autostart.h"
#include "platform/http_client.h"
#include "platform/local_time.h"
#include "platform/platform.h"
#include "platform/zone_offset.h"
#include "services/home_place.h"
#include "services/local_clock.h"
#include "services/reminder_feed.h"
#include "services/reminder_ring.h"
#include "services/reminder_store.h"
#include "services/tts.h"
#include "services/weather.h"

namespace yaro {

// The back end is the one this program was built for.
DesktopBackend systemBackend([[maybe_unused]] const Settings& s) {
#ifdef _WIN32
  return windowsBackend(systemWindowsShell());
#else
  LinuxTools tools = systemLinuxTools();
  if (!s.powerSupplyFolder.empty()) tools.powerSupplyFolder = s.powerSupplyFolder;
  return linuxBackend(tools);
#endif
}

void wirePlatform(const Settings& s) { platform::useSystemToolDir(s.systemToolDir); }

Services::Services(const Settings& s, SpeechShelf shelf)
    : videos(s.videoSiteHost, s.thumbnailHost, platform::httpFetch,
             [] { return std::chrono::steady_clock::now(); }),
      replies{s.geminiApiHost,
              s.textServiceHost,
              s.textServiceDomain,
              platform::httpFetch,
              geminiKeyReader(s.geminiKey),
              {}},
      conversation([] { return std::chrono::steady_clock::now(); }),
      speech([host = s.ttsHost](
                 const std::string& text) { return googleTTS(platform::httpFetch, host, text); },
             [] { return std::chrono::steady_clock::now(); }, kSpeechCacheBytes,
             kSpeechCacheLifetime, std::move(shelf)) {}

std::string speechCachePath() {
  const std::string folder = platform::yaroFolder();
  return folder.empty() ? "" : platform::joinPath({folder, "speech_cache.bin"});
}

SpeechShelf speechShelf(const App& app) {
  // Kept and fetched in the pieces the page asks for, not as the cascade says them.
  std::vector<std::string> pieces;
  for (const std::string& sentence : fixedSentences())
    for (std::string& piece : speechChunks(sentence)) pieces.push_back(std::move(piece));
  return SpeechShelf{speechCachePath(), std::move(pieces), [] { return wallClockMs() / 1000; },
                     [&app] { return app.quitting.load(); }, logLine};
}

std::string remindersPath() {
  const std::string folder = platform::yaroFolder();
  return folder.empty() ? "" : platform::joinPath({folder, "reminders.json"});
}

void registerReminders(App& app) {
  auto feed = std::make_shared<ReminderFeed>();
  // Every change of the list tells the open pages to fetch it again (their timer chips).
  auto store = std::make_shared<ReminderStore>(remindersPath(), systemReminderClock(),
                                               [feed] { feed->publish(changedFrame()); });
  const std::string note = store->load();
  if (!note.empty()) logLine(note);
  app.reminders = store;
  app.reminderFeed = feed;
  app.ops.reminders = [store](const ReminderIntent& intent) {
    std::string reply = store->answer(intent);
    const Status written = store->lastWrite();
    if (!written.ok()) logLine("reminders: " + written.error());
    return reply;
  };
}

// The place YARO_HOME_PLACE names, if the built-in tables know it; else Alexandria.
Place settingHomePlace(const std::string& name) {
  const std::string n = normalize(name);
  if (auto known = findKnownPlace(n)) return *known;
  if (auto abroad = findWorldPlace(n)) return *abroad;
  logLine("YARO_HOME_PLACE: no built-in place is called " + name + "; using Alexandria");
  return homePlace();
}

// Starting with the computer: the system's entry names this very file, with --background.
void registerAutostart(App& app) {
  const std::string self = platform::ownProgramPath();
  app.autostartOn = [self]() -> Result<bool> {
    if (self.empty()) return failure<bool>("this program's path is unknown");
    return platform::autostartOn(self);
  };
  app.setAutostart = [self](bool on) -> Status {
    if (self.empty()) return failure("this program's path is unknown");
    Status set = platform::setAutostart(on, self);
    logLine(set.ok() ? std::string("autostart ") + (on ? "on" : "off")
                     : "autostart: " + set.error());
    return set;
  };
  app.ops.setAutostart = app.setAutostart;
}

// The home place, and the call to prayer (kept with the reminders) that follows it.
void registerDailyLife(CascadeOps& ops, const Settings& s,
                       const std::shared_ptr<ReminderStore>& reminders) {
  const std::string folder = platform::yaroFolder();
  auto home = std::make_shared<HomePlace>(
      folder.empty() ? "" : platform::joinPath({folder, "home_place.json"}),
      settingHomePlace(s.homePlace));
  ops.homePlace = [home] { return home->get(); };
  ops.setHomePlace = [home, reminders](const Place& place) {
    Status kept = home->set(place);
    if (kept.ok() && reminders) reminders->followHomePlace();
    return kept;
  };
  if (reminders) {
    reminders->setPrayerSource(PrayerSource{[home] { return home->get().name; },
                                            [home](std::int64_t afterMs) {
                                              return nextPrayerCall(home->get(), afterMs,
                                                                    platform::zoneOffsetMinutes);
                                            }});
  }
  ops.nowMs = wallClockMs;
  ops.zoneOffset = platform::zoneOffsetMinutes;
}

Wiring wire(App& app, const Settings& s) {
  auto services = std::make_unique<Services>(s, speechShelf(app));
  CascadeOps& ops = app.ops;
  const DesktopBackend desktop = systemBackend(s);

  // The order matters once: music detection copies the catalogue look-ups for its veto, so
  // the catalogues come first.
  registerCatalogues(ops, s.sites);
  ops.runAction = [desktop](const Action& action) { return runAction(desktop, action); };
  ops.findFile = [desktop](const std::string& name) { return findUserFile(desktop, name); };
  ops.volumeLevel = desktop.volumeLevel;
  ops.setVolumeLevel = desktop.setVolume;
  ops.battery = desktop.battery;
  ops.addPending = [&app](ActionKind kind, const std::string& arg, const std::string& say) {
    return addPending(app, kind, arg, say);
  };
  registerConversation(ops, services->replies, services->conversation);
  ops.playerQueue = &services->playerQueue;
  registerClockLines(ops, localNow);
  registerWeather(ops, platform::httpFetch, s.weatherApiHost, s.geocodingApiHost,
                  [] { return std::chrono::steady_clock::now(); });
  registerYouTube(ops, services->videos);
  registerMusic(ops);
  ops.webSearchUrl = s.webSearchUrl;
  registerReminders(app);
  registerDailyLife(ops, s, app.reminders);
  registerAutostart(app);

  app.speak = [&speech = services->speech](const std::string& text) { return speech.get(text); };
  app.forgetModels = [&models = services->replies.models] { models.clear(); };
  app.geminiKey = services->replies.geminiKey;
  app.geminiKeyPath = s.geminiKey.filePath;
  return Wiring{std::move(services), buildRoutes(app)};
}

}  // namespace yaro
