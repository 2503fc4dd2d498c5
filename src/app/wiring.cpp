#include "app/wiring.h"

#include "api/app.h"
#include "api/confirm_handler.h"
#include "api/routes.h"
#include "app/log.h"
#include "common/utf8.h"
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

namespace {

// Reads the reminders file and sets the store and its push to the page.
void startReminders(App& app) {
  auto feed = std::make_shared<ReminderFeed>();
  // Every change of the list tells the open pages to fetch it again (their timer chips).
  auto store = std::make_shared<ReminderStore>(remindersPath(), systemReminderClock(),
                                               [feed] { feed->publish(changedFrame()); });
  const std::string note = store->load();
  if (!note.empty()) logLine(note);
  app.reminders = store;
  app.reminderFeed = feed;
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
void startAutostart(App& app) {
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
}

DesktopPort desktopPort(App& app, const DesktopBackend& desktop) {
  DesktopPort port;
  port.addPending = [&app](ActionKind kind, const std::string& arg, const std::string& say) {
    return addPending(app, kind, arg, say);
  };
  port.runAction = [desktop](const Action& action) { return runAction(desktop, action); };
  port.findFile = [desktop](const std::string& name) { return findUserFile(desktop, name); };
  port.volumeLevel = desktop.volumeLevel;
  port.setVolumeLevel = desktop.setVolume;
  port.battery = desktop.battery;
  port.setAutostart = app.setAutostart;
  return port;
}

CataloguePort cataloguePort(const Settings& s) {
  // Built here, before the server accepts requests; read-only afterwards.
  appCatalogue();
  folderCatalogue();
  CataloguePort port;
  port.findApp = findApp;
  port.findSite = [sites = std::make_shared<const Catalogue<std::string>>(siteCatalogue(s.sites))](
                      const std::string& normalized) { return findSiteIn(*sites, normalized); };
  port.findFolder = findFolder;
  port.webSearchUrl = s.webSearchUrl;
  return port;
}

// The weather services, and the home place with the call to prayer (kept with the reminders)
// that follows it.
PlacesPort placesPort(const Settings& s, const std::shared_ptr<ReminderStore>& reminders) {
  PlacesPort port;
  const HttpFetch fetch = platform::httpFetch;
  port.weatherReport = [fetch, host = s.weatherApiHost] { return weatherReport(fetch, host); };
  auto places = std::make_shared<PlaceWeather>(fetch, s.weatherApiHost, s.geocodingApiHost,
                                               [] { return std::chrono::steady_clock::now(); });
  port.placeWeather = [places](const WeatherAsk& ask) { return places->report(ask); };
  // The built-in places of Egypt and abroad, else the geocoding service.
  port.findPlace = [places](const WeatherAsk& ask) -> Result<std::optional<Place>> {
    if (auto abroad = findWorldPlace(ask.place)) return success(std::optional<Place>(*abroad));
    return places->resolve(ask);
  };

  const std::string folder = platform::yaroFolder();
  auto home = std::make_shared<HomePlace>(
      folder.empty() ? "" : platform::joinPath({folder, "home_place.json"}),
      settingHomePlace(s.homePlace));
  port.homePlace = [home] { return home->get(); };
  port.setHomePlace = [home, reminders](const Place& place) {
    Status kept = home->set(place);
    if (kept.ok()) reminders->followHomePlace();
    return kept;
  };
  reminders->setPrayerSource(PrayerSource{[home] { return home->get().name; },
                                          [home](std::int64_t afterMs) {
                                            return nextPrayerCall(home->get(), afterMs,
                                                                  platform::zoneOffsetMinutes);
                                          }});
  return port;
}

RemindersPort remindersPort(const std::shared_ptr<ReminderStore>& store) {
  RemindersPort port;
  port.answer = [store](const ReminderIntent& intent) {
    std::string reply = store->answer(intent);
    const Status written = store->lastWrite();
    if (!written.ok()) logLine("reminders: " + written.error());
    return reply;
  };
  return port;
}

MusicPort musicPort(const CataloguePort& catalogues, Services& services) {
  MusicPort port;
  // A request that names a catalogued application, site or folder is not a song.
  const CatalogueLookups veto{catalogues.findApp, catalogues.findSite, catalogues.findFolder};
  port.isMusicRequest = [veto](const std::string& n) { return isMusicRequest(n, veto); };
  port.extractMusicQuery = [](const std::string& n) { return extractMusicQuery(n); };
  port.searchYouTube = [&search = services.videos](const std::string& q) {
    return searchYouTube(search, q);
  };
  port.embeddable = [&search = services.videos](const std::string& id) {
    return embeddable(search, id);
  };
  port.playerQueue = &services.playerQueue;
  return port;
}

}  // namespace

ChatPort chatPort(ReplyChain& chain, Conversation& conversation) {
  ChatPort port;
  port.llmReply = [&chain, &conversation](const std::string& utterance) {
    auto reply = llmReply(chain, utterance, conversation.recent());
    // Only an answer is worth following up; the failure sentence is not part of the chat.
    if (reply.ok() && !reply.value().empty())
      conversation.remember(utf8::cut(utterance, kUtteranceSentChars), reply.value());
    return reply;
  };
  port.forgetConversation = [&conversation] { conversation.clear(); };
  return port;
}

ClockPort clockPort(const LocalClock& clock) {
  ClockPort port;
  port.timeLine = [clock] { return timeLine(clock()); };
  port.dateLine = [clock] { return dateLine(clock()); };
  port.greetingLine = [clock] { return greetingLine(clock()); };
  port.localDateTime = [clock] {
    const LocalTime t = clock();
    return LocalDateTime{t.year, t.month, t.day, t.hour, t.minute, 0};
  };
  port.nowMs = wallClockMs;
  port.zoneOffset = platform::zoneOffsetMinutes;
  return port;
}

Result<Wiring> wire(App& app, const Settings& s) {
  auto services = std::make_unique<Services>(s, speechShelf(app));
  startReminders(app);
  startAutostart(app);

  // Every operation a rule calls, port by port; a turn is followed from its rule (core/rules.cpp)
  // to the member set here.
  CascadePorts& ports = app.ports;
  ports.desktop = desktopPort(app, systemBackend(s));
  ports.catalogues = cataloguePort(s);
  ports.clock = clockPort(localNow);
  ports.places = placesPort(s, app.reminders);
  ports.reminders = remindersPort(app.reminders);
  ports.music = musicPort(ports.catalogues, *services);
  ports.chat = chatPort(services->replies, services->conversation);
  if (Status complete = checkPorts(ports); !complete.ok()) return failure(complete.error());

  app.speak = [&speech = services->speech](const std::string& text) { return speech.get(text); };
  app.forgetModels = [&models = services->replies.models] { models.clear(); };
  app.geminiKey = services->replies.geminiKey;
  app.geminiKeyPath = s.geminiKey.filePath;
  return success(Wiring{std::move(services), buildRoutes(app)});
}

}  // namespace yaro
