#include "core/rules.h"

#include <algorithm>
#include <future>

#include "common/utf8.h"
#include "core/autostart_words.h"
#include "core/conversation.h"
#include "core/device_words.h"
#include "core/hijri_words.h"
#include "core/lexicon.h"
#include "core/normalize.h"
#include "core/phrase_match.h"
#include "core/phrases.h"
#include "core/player.h"
#include "core/power_schedule.h"
#include "core/prayer_reply.h"
#include "core/reminder_words.h"
#include "core/replies.h"
#include "core/sum_parse.h"
#include "core/world_clock.h"

namespace yaro {
namespace {

using namespace phrases;

constexpr std::size_t kTitleCut = 55;
constexpr std::size_t kProbes = 4;
constexpr std::size_t kChips = 3;
constexpr std::size_t kGreetingMax = 40;

using Answer = std::optional<AskResponse>;

AskResponse done(std::string say) {
  return AskResponse{std::move(say), "done", {}, {}, {}, false, {}, {}};
}

// A grave action waits for the user's yes.
AskResponse askFirst(const CascadePorts& ports, ActionKind kind, const std::string& arg,
                     const std::string& question) {
  AskResponse r;
  r.say = question;
  r.pending = ports.desktop.addPending(kind, arg, question);
  return r;
}

AskResponse act(const CascadePorts& ports, ActionKind kind) {
  return done(ports.desktop.runAction(Action{kind, "", {}}));
}

// The first of the first four results that may be embedded, else the first. The probes run
// at once; the choice still follows result order.
std::size_t chooseEmbeddable(const CascadePorts& ports, const std::vector<Video>& videos) {
  const std::size_t n = std::min(kProbes, videos.size());
  std::vector<std::future<bool>> probes;
  probes.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    probes.push_back(std::async(std::launch::async, ports.music.embeddable, videos[i].id));
  std::size_t chosen = 0;
  bool found = false;
  for (std::size_t i = 0; i < n; ++i) {
    // Later probes are still collected so no task outlives the turn.
    const bool ok = probes[i].get();
    if (!found && ok) chosen = i, found = true;
  }
  return chosen;
}

// The port members the rules call, each named as a reader finds it in app/wiring.cpp.
template <auto Port, auto Member>
constexpr PortNeed need(std::string_view name) {
  return {name, [](const CascadePorts& ports) { return bool((ports.*Port).*Member); }};
}
const PortNeed kNeedAddPending =
    need<&CascadePorts::desktop, &DesktopPort::addPending>("desktop.addPending");
const PortNeed kNeedRunAction =
    need<&CascadePorts::desktop, &DesktopPort::runAction>("desktop.runAction");
const PortNeed kNeedFindFile =
    need<&CascadePorts::desktop, &DesktopPort::findFile>("desktop.findFile");
const PortNeed kNeedVolumeLevel =
    need<&CascadePorts::desktop, &DesktopPort::volumeLevel>("desktop.volumeLevel");
const PortNeed kNeedSetVolumeLevel =
    need<&CascadePorts::desktop, &DesktopPort::setVolumeLevel>("desktop.setVolumeLevel");
const PortNeed kNeedBattery =
    need<&CascadePorts::desktop, &DesktopPort::battery>("desktop.battery");
const PortNeed kNeedSetAutostart =
    need<&CascadePorts::desktop, &DesktopPort::setAutostart>("desktop.setAutostart");
const PortNeed kNeedFindApp =
    need<&CascadePorts::catalogues, &CataloguePort::findApp>("catalogues.findApp");
const PortNeed kNeedFindSite =
    need<&CascadePorts::catalogues, &CataloguePort::findSite>("catalogues.findSite");
const PortNeed kNeedFindFolder =
    need<&CascadePorts::catalogues, &CataloguePort::findFolder>("catalogues.findFolder");
const PortNeed kNeedTimeLine = need<&CascadePorts::clock, &ClockPort::timeLine>("clock.timeLine");
const PortNeed kNeedDateLine = need<&CascadePorts::clock, &ClockPort::dateLine>("clock.dateLine");
const PortNeed kNeedGreetingLine =
    need<&CascadePorts::clock, &ClockPort::greetingLine>("clock.greetingLine");
const PortNeed kNeedLocalDateTime =
    need<&CascadePorts::clock, &ClockPort::localDateTime>("clock.localDateTime");
const PortNeed kNeedNowMs = need<&CascadePorts::clock, &ClockPort::nowMs>("clock.nowMs");
const PortNeed kNeedZoneOffset =
    need<&CascadePorts::clock, &ClockPort::zoneOffset>("clock.zoneOffset");
const PortNeed kNeedWeatherReport =
    need<&CascadePorts::places, &PlacesPort::weatherReport>("places.weatherReport");
const PortNeed kNeedPlaceWeather =
    need<&CascadePorts::places, &PlacesPort::placeWeather>("places.placeWeather");
const PortNeed kNeedFindPlace =
    need<&CascadePorts::places, &PlacesPort::findPlace>("places.findPlace");
const PortNeed kNeedHomePlace =
    need<&CascadePorts::places, &PlacesPort::homePlace>("places.homePlace");
const PortNeed kNeedSetHomePlace =
    need<&CascadePorts::places, &PlacesPort::setHomePlace>("places.setHomePlace");
const PortNeed kNeedRemind =
    need<&CascadePorts::reminders, &RemindersPort::answer>("reminders.answer");
const PortNeed kNeedIsMusicRequest =
    need<&CascadePorts::music, &MusicPort::isMusicRequest>("music.isMusicRequest");
const PortNeed kNeedExtractMusicQuery =
    need<&CascadePorts::music, &MusicPort::extractMusicQuery>("music.extractMusicQuery");
const PortNeed kNeedSearchYouTube =
    need<&CascadePorts::music, &MusicPort::searchYouTube>("music.searchYouTube");
const PortNeed kNeedEmbeddable =
    need<&CascadePorts::music, &MusicPort::embeddable>("music.embeddable");
const PortNeed kNeedPlayerQueue =
    need<&CascadePorts::music, &MusicPort::playerQueue>("music.playerQueue");
const PortNeed kNeedLlmReply = need<&CascadePorts::chat, &ChatPort::llmReply>("chat.llmReply");
const PortNeed kNeedForgetConversation =
    need<&CascadePorts::chat, &ChatPort::forgetConversation>("chat.forgetConversation");

// The answers, in table order.
// Before quit, so «فكرني اقفل يارو الساعه 11» files a reminder, and before shutdown, so
// «اقفل الجهاز بعد ساعة» asks about that time and never shuts down now. What needs no store (a
// time not understood, more than thirty days ahead, the question before a power action) is
// answered here.
Answer reminders(const CascadePorts& ports, const Turn& t) {
  const LocalDateTime now = ports.clock.localDateTime();
  auto intent = readReminderIntent(t.text, t.normalized, now);
  if (!intent) return std::nullopt;
  if (intent->verb == ReminderVerb::set) {
    if (intent->refusal) return done(intent->refusal);
    if (intent->unparsed) return done(kReminderUnparsed);
    if (intent->prayer) {  // «صحيني الفجر»: the prayer's time at home, on this clock
      const PrayerClock clock = prayerClockTime(ports, *intent->prayer, intent->prayerDay, now);
      if (!clock.at) return done(clock.failure);
      intent->at = clock.at;
    }
    if (intent->durationMs > kMaxReminderAheadMs) return done(kReminderTooFar);
    if (isPowerAction(intent->kind)) {
      return askFirst(ports, powerActionKind(intent->kind), powerScheduleArg(*intent),
                      powerQuestion(*intent, now));
    }
  }
  return done(ports.reminders.answer(*intent));
}
// Only a whole utterance that is a sum (past the words that only ask) is taken, so a number
// inside a song title or a reminder stays with its rule.
Answer sum(const CascadePorts&, const Turn& t) {
  auto reply = sumReply(t.text);
  if (!reply) return std::nullopt;
  return done(std::move(*reply));
}
Answer quit(const CascadePorts&, const Turn&) {
  return AskResponse{kSayQuit, "quit", {}, {}, {}, false, {}, {}};
}
Answer shutdown(const CascadePorts& ports, const Turn&) {
  return askFirst(ports, ActionKind::shutdown, "", kAskShutdown);
}
Answer restart(const CascadePorts& ports, const Turn&) {
  return askFirst(ports, ActionKind::restart, "", kAskRestart);
}
Answer volumeUp(const CascadePorts& ports, const Turn&) { return act(ports, ActionKind::volumeUp); }
Answer volumeDown(const CascadePorts& ports, const Turn&) {
  return act(ports, ActionKind::volumeDown);
}
Answer mute(const CascadePorts& ports, const Turn&) { return act(ports, ActionKind::mute); }
Answer unmute(const CascadePorts& ports, const Turn&) { return act(ports, ActionKind::unmute); }
Answer lockScreen(const CascadePorts& ports, const Turn&) { return act(ports, ActionKind::lock); }
Answer screenshot(const CascadePorts& ports, const Turn&) {
  return act(ports, ActionKind::screenshot);
}
Answer device(const CascadePorts& ports, const Turn& t) {
  const auto asked = readDeviceRequest(t.normalized);
  if (!asked) return std::nullopt;
  switch (asked->ask) {
    case DeviceAsk::setVolume:
      return done(ports.desktop.setVolumeLevel(asked->percent).ok() ? volumeSetLine(asked->percent)
                                                                    : kVolumeUnknown);
    case DeviceAsk::readVolume: {
      const auto level = ports.desktop.volumeLevel();
      return done(level.ok() ? volumeNowLine(level.value()) : kVolumeUnknown);
    }
    case DeviceAsk::battery: {
      const auto battery = ports.desktop.battery();
      return done(battery.ok() ? batteryLine(battery.value()) : kBatteryUnknown);
    }
  }
  return std::nullopt;
}
// The Hijri date, Ramadan and the Eids; before the date rule, which «التاريخ الهجري» also names.
Answer hijri(const CascadePorts& ports, const Turn& t) {
  auto reply = hijriReply(t.normalized, ports.clock.localDateTime());
  if (!reply) return std::nullopt;
  return done(std::move(*reply));
}
// Before the time rule: «الفجر الساعه كام» asks for Fajr, not the time now.
Answer prayerTimes(const CascadePorts& ports, const Turn& t) {
  const auto ask = readPrayerAsk(t.text, t.normalized);
  if (!ask) return std::nullopt;
  return done(prayerReply(ports, *ask));
}
// «الساعه كام في السعوديه»; without a place the time rule answers.
Answer timeAbroad(const CascadePorts& ports, const Turn& t) {
  const auto asked = readTimeAbroad(t.text, t.normalized);
  if (!asked) return std::nullopt;
  return done(timeAbroadReply(ports, *asked));
}
Answer homePlace(const CascadePorts& ports, const Turn& t) {
  auto reply = homePlaceReply(ports, t.text);
  if (!reply) return std::nullopt;
  return done(std::move(*reply));
}
Answer time(const CascadePorts& ports, const Turn&) { return done(ports.clock.timeLine()); }
// «التاريخ» said alone asks for the date; inside a sentence («التاريخ الفرعوني») it does not.
Answer date(const CascadePorts& ports, const Turn& t) {
  static const PhraseList& alone = lexicon::list("date-alone");
  const bool asked = hasAny(t.normalized, kDate) ||
                     std::any_of(alone.begin(), alone.end(),
                                 [&](const Phrase& p) { return p.text == t.normalized; });
  if (!asked) return std::nullopt;
  return done(ports.clock.dateLine());
}
// No place and today: the home forecast as it always was; anything else asks for that place
// and day.
Answer weather(const CascadePorts& ports, const Turn& t) {
  const WeatherAsk asked = readWeatherAsk(t.text, kWeather);
  if (asked.place.empty() && asked.day == ForecastDay::today) {
    const auto report = ports.places.weatherReport();
    return done(report.ok() ? report.value() : kSayWeatherFailed);
  }
  const auto report = ports.places.placeWeather(asked);
  if (!report.ok()) return done(kSayWeatherFailed);
  if (!report.value()) return done(unknownPlace(asked.placeSaid));
  return done(*report.value());
}
Answer identity(const CascadePorts&, const Turn&) { return done(kSayIdentity); }
Answer help(const CascadePorts&, const Turn&) { return done(kSayHelp); }
// Before music, which «شغل يارو مع الجهاز» would otherwise send to a search.
Answer autostart(const CascadePorts& ports, const Turn& t) {
  const auto on = readAutostartAsk(t.normalized);
  if (!on) return std::nullopt;
  if (!ports.desktop.setAutostart(*on).ok()) return done(kSayAutostartFailed);
  return done(*on ? kSayAutostartOn : kSayAutostartOff);
}
Answer stopMusic(const CascadePorts&, const Turn&) {
  AskResponse r = done(kSayStopMusic);
  r.stop = true;
  return r;
}

// The music reply: the chosen video of a result list, and chips from the list's head.
AskResponse playing(const std::vector<Video>& videos, std::size_t chosen) {
  AskResponse r;
  r.say = "بشغّل " + utf8::cut(videos[chosen].title, kTitleCut) + ".";
  r.video = videos[chosen];
  for (std::size_t i = 0; i < videos.size() && i < kChips; ++i)
    r.chips.push_back(utf8::cut(videos[i].title, kTitleCut));
  return r;
}

Answer forgetConversation(const CascadePorts& ports, const Turn&) {
  ports.chat.forgetConversation();
  return done(kSayConversationCleared);
}
// The player's words count only while the page has a video open; otherwise they fall through
// to the rules that took them before (stop music, music, the chat).
Answer pause(const CascadePorts&, const Turn& t) {
  if (t.player == PlayerState::none) return std::nullopt;
  AskResponse r = done(kSayPaused);
  r.player = "pause";
  return r;
}
Answer resume(const CascadePorts&, const Turn& t) {
  if (t.player == PlayerState::none) return std::nullopt;
  AskResponse r = done(kSayResumed);
  r.player = "resume";
  return r;
}
// The neighbour of the playing result in the last search's list, chosen among the next four
// in that direction as a new search chooses among its first four.
Answer step(const CascadePorts& ports, const Turn& t, bool forward) {
  if (t.player == PlayerState::none) return std::nullopt;
  const QueueView q = readQueue(*ports.music.playerQueue);
  std::vector<std::size_t> near;
  for (std::size_t k = 1; k <= kProbes; ++k) {
    if (forward ? q.at + k >= q.videos.size() : k > q.at) break;
    near.push_back(forward ? q.at + k : q.at - k);
  }
  if (near.empty()) return done(kSayQueueEnd);
  std::vector<Video> candidates;
  candidates.reserve(near.size());
  for (const std::size_t i : near) candidates.push_back(q.videos[i]);
  const std::size_t chosen = near[chooseEmbeddable(ports, candidates)];
  moveQueue(*ports.music.playerQueue, q.videos, chosen);
  return playing(q.videos, chosen);
}
Answer next(const CascadePorts& ports, const Turn& t) { return step(ports, t, true); }
// The open song again from its start: the page loads the same video anew.
Answer again(const CascadePorts& ports, const Turn& t) {
  if (t.player == PlayerState::none) return std::nullopt;
  const QueueView q = readQueue(*ports.music.playerQueue);
  // The page's video came from before a restart: its list is gone, so ask rather than search
  // for the words «شغلها تاني».
  if (q.videos.empty()) return done(kSayAgainUnknown);
  return playing(q.videos, q.at);
}
Answer previous(const CascadePorts& ports, const Turn& t) { return step(ports, t, false); }

Answer music(const CascadePorts& ports, const Turn& t) {
  if (!ports.music.isMusicRequest(t.normalized)) return std::nullopt;
  const auto found = ports.music.searchYouTube(ports.music.extractMusicQuery(t.normalized));
  if (!found.ok() || found.value().empty()) return done(kSayMusicFailed);
  const auto& videos = found.value();
  const std::size_t chosen = chooseEmbeddable(ports, videos);
  keepQueue(*ports.music.playerQueue, videos, chosen);
  return playing(videos, chosen);
}

// A found file is opened by its exact path; a program or script waits for the user's yes.
Answer openFile(const CascadePorts& ports, const Turn& t) {
  const std::string name = stripAfter(t.normalized, kOpenFile);
  if (name.empty()) return std::nullopt;
  const std::string path = ports.desktop.findFile(name);
  if (path.empty()) return done(kFileNotFound);
  if (!isProgramFile(path))
    return done(ports.desktop.runAction(Action{ActionKind::openPath, path, {}}));
  return askFirst(ports, ActionKind::openPath, path, kAskRunProgram);
}

Answer open(const CascadePorts& ports, const Turn& t) {
  if (const auto app = ports.catalogues.findApp(t.normalized))
    return done(ports.desktop.runAction(Action{ActionKind::app, {}, *app}));
  if (const auto site = ports.catalogues.findSite(t.normalized)) {
    ports.desktop.runAction(Action{ActionKind::url, *site, {}});
    AskResponse r = done(kSaySiteOpened);
    r.open = *site;
    return r;
  }
  if (const auto folder = ports.catalogues.findFolder(t.normalized)) {
    ports.desktop.runAction(Action{ActionKind::folder, *folder, {}});
    return done(kSayFolderOpened);
  }
  return std::nullopt;
}

Answer webSearch(const CascadePorts& ports, const Turn& t) {
  const std::string& base = ports.catalogues.webSearchUrl;
  const std::string query = searchableQuery(base, stripAfter(t.normalized, kWebSearch));
  if (query.empty()) return std::nullopt;
  const std::string url = webSearchUrl(base, query);
  ports.desktop.runAction(Action{ActionKind::url, url, {}});
  AskResponse r = done("ببحث لك عن " + query + " على جوجل.");
  r.open = url;
  return r;
}

Answer greeting(const CascadePorts& ports, const Turn& t) {
  if (utf8::count(t.normalized) >= kGreetingMax) return std::nullopt;
  return done(ports.clock.greetingLine());
}
// Said briefly, each is answered at once; inside a longer sentence the chat takes it.
Answer thanks(const CascadePorts&, const Turn& t) {
  if (utf8::count(t.normalized) >= kGreetingMax) return std::nullopt;
  return done(kSayThanks);
}
Answer goodNight(const CascadePorts&, const Turn& t) {
  if (utf8::count(t.normalized) >= kGreetingMax) return std::nullopt;
  return done(kSayGoodNight);
}
// The name alone calls the assistant; «يارو انت بتحبني» is for the chat.
Answer called(const CascadePorts&, const Turn& t) {
  const bool alone = std::any_of(kNameAlone.begin(), kNameAlone.end(),
                                 [&](const Phrase& p) { return p.text == t.normalized; });
  if (!alone) return std::nullopt;
  return done(kSayCalled);
}

// The chat service gets the utterance as said, not normalised.
Answer fallback(const CascadePorts& ports, const Turn& t) {
  const auto reply = ports.chat.llmReply(t.text);
  return done(reply.ok() && !reply.value().empty() ? reply.value() : kSayFallbackFailed);
}

}  // namespace

const std::vector<Rule>& cascadeRules() {
  static const std::vector<Rule> rules = {
      {"reminders",
       nullptr,
       {kNeedRemind, kNeedLocalDateTime, kNeedAddPending, kNeedNowMs, kNeedZoneOffset,
        kNeedHomePlace},
       reminders,
       Acts::yes},
      {"sum", nullptr, {}, sum},
      {"quit", &kQuit, {}, quit, Acts::yes},
      {"shutdown", &kShutdown, {kNeedAddPending}, shutdown, Acts::yes},
      {"restart", &kRestart, {kNeedAddPending}, restart, Acts::yes},
      {"volume up", &kVolumeUp, {kNeedRunAction}, volumeUp, Acts::yes},
      {"volume down", &kVolumeDown, {kNeedRunAction}, volumeDown, Acts::yes},
      // Before mute: «الغي كتم الصوت» holds mute's words.
      {"unmute", &kUnmute, {kNeedRunAction}, unmute, Acts::yes},
      {"mute", &kMute, {kNeedRunAction}, mute, Acts::yes},
      {"lock screen", &kLock, {kNeedRunAction}, lockScreen, Acts::yes},
      {"screenshot", &kScreenshot, {kNeedRunAction}, screenshot, Acts::yes},
      {"device",
       &kDeviceWords,
       {kNeedVolumeLevel, kNeedSetVolumeLevel, kNeedBattery},
       device,
       Acts::yes},
      {"hijri", nullptr, {kNeedLocalDateTime}, hijri},
      {"prayer times",
       nullptr,
       {kNeedNowMs, kNeedZoneOffset, kNeedHomePlace, kNeedFindPlace},
       prayerTimes},
      {"time abroad",
       &kTime,
       {kNeedNowMs, kNeedZoneOffset, kNeedHomePlace, kNeedFindPlace},
       timeAbroad},
      {"home place", &kLiveIn, {kNeedFindPlace, kNeedSetHomePlace}, homePlace, Acts::yes},
      {"time", &kTime, {kNeedTimeLine}, time},
      {"date", nullptr, {kNeedDateLine}, date},
      {"weather", &kWeather, {kNeedWeatherReport, kNeedPlaceWeather}, weather},
      {"identity", &kIdentity, {}, identity},
      {"help", &kHelp, {}, help},
      {"forget conversation",
       &kForgetConversation,
       {kNeedForgetConversation},
       forgetConversation,
       Acts::yes},
      {"pause", &kPause, {}, pause, Acts::readsNo},
      {"resume", &kResume, {}, resume, Acts::readsNo},
      {"next", &kNext, {kNeedEmbeddable, kNeedPlayerQueue}, next, Acts::readsNo},
      {"previous", &kPrevious, {kNeedEmbeddable, kNeedPlayerQueue}, previous, Acts::readsNo},
      {"again", &kAgain, {kNeedPlayerQueue}, again, Acts::readsNo},
      {"autostart", &kAutostartWords, {kNeedSetAutostart}, autostart, Acts::readsNo},
      {"stop music", &kStopMusic, {}, stopMusic, Acts::readsNo},
      {"music",
       nullptr,
       {kNeedIsMusicRequest, kNeedExtractMusicQuery, kNeedSearchYouTube, kNeedEmbeddable,
        kNeedPlayerQueue},
       music,
       Acts::yes},
      {"open file",
       &kOpenFile,
       {kNeedFindFile, kNeedAddPending, kNeedRunAction},
       openFile,
       Acts::yes},
      {"open",
       &kOpen,
       {kNeedFindApp, kNeedFindSite, kNeedFindFolder, kNeedRunAction},
       open,
       Acts::yes},
      {"web search", &kWebSearch, {kNeedRunAction}, webSearch, Acts::yes},
      {"greeting", &kGreeting, {kNeedGreetingLine}, greeting},
      {"thanks", &kThanks, {}, thanks},
      {"good night", &kGoodNight, {}, goodNight},
      {"called", &kNameAlone, {}, called},
      {"fallback", nullptr, {kNeedLlmReply}, fallback},
  };
  return rules;
}

std::vector<std::string> missingPorts(const CascadePorts& ports) {
  std::vector<std::string> missing;
  for (const Rule& rule : cascadeRules())
    for (const PortNeed& need : rule.needs)
      if (!need.set(ports))
        missing.push_back(std::string(rule.name) + ": " + std::string(need.member));
  return missing;
}

Status checkPorts(const CascadePorts& ports) {
  const std::vector<std::string> missing = missingPorts(ports);
  if (missing.empty()) return Status();
  std::string text = "the cascade is missing what its rules call:";
  for (const std::string& m : missing) text += " " + m + ";";
  text.pop_back();
  return failure(text);
}

namespace {

constexpr std::size_t kNowhere = std::string_view::npos;

// Where the first of the phrases occurs in the text; kNowhere when none does.
std::size_t firstOf(const MatchText& words, const PhraseList& phrases) {
  std::size_t first = kNowhere;
  for (const Phrase& p : phrases) first = std::min(first, words.find(p).begin);
  return first;
}

// Where talk about doing starts in the text: a how-to question, a wish not to.
struct Talk {
  std::size_t howTo = kNowhere;
  std::size_t notWanted = kNowhere;
};

// Whether the rule's command is talked about rather than asked for: the talk comes before the
// command's words, or opens the utterance for a rule that reads the text itself.
bool talkedAbout(const Rule& rule, const MatchText& words, const Talk& talk) {
  if (rule.acts == Acts::no) return false;
  const std::size_t at = rule.acts == Acts::yes ? std::min(talk.howTo, talk.notWanted) : talk.howTo;
  if (at == kNowhere) return false;
  if (!rule.phrases) return at == 0;
  return at < firstOf(words, *rule.phrases);
}

}  // namespace

// Every member the rules call is set (the wiring checked it), so no rule is passed over here.
RuledReply askWithRule(const CascadePorts& ports, const std::string& text, PlayerState player) {
  const std::string n = normalize(text);
  const Turn turn{text, n, player};
  const MatchText words(n);  // split once for every rule's phrases
  const Talk talk{firstOf(words, kHowTo), firstOf(words, kNotWanted)};
  for (const Rule& rule : cascadeRules()) {
    if (rule.phrases && !hasAny(words, *rule.phrases)) continue;
    if (talkedAbout(rule, words, talk)) continue;
    if (auto reply = rule.answer(ports, turn)) return {rule.name, std::move(*reply)};
  }
  return {"", done(kSayFallbackFailed)};  // not reached: the fallback always answers
}

}  // namespace yaro
