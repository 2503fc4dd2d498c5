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
AskResponse askFirst(const CascadeOps& ops, ActionKind kind, const std::string& arg,
                     const std::string& question) {
  AskResponse r;
  r.Say = question;
  r.Pending = ops.addPending(kind, arg, question);
  return r;
}

AskResponse act(const CascadeOps& ops, ActionKind kind) {
  return done(ops.runAction(Action{kind, "", {}}));
}

// The first of the first four results that may be embedded, else the first. The probes run
// at once; the choice still follows result order.
std::size_t chooseEmbeddable(const CascadeOps& ops, const std::vector<Video>& videos) {
  const std::size_t n = std::min(kProbes, videos.size());
  std::vector<std::future<bool>> probes;
  probes.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    probes.push_back(std::async(std::launch::async, ops.embeddable, videos[i].ID));
  std::size_t chosen = 0;
  bool found = false;
  for (std::size_t i = 0; i < n; ++i) {
    // Later probes are still collected so no task outlives the turn.
    const bool ok = probes[i].get();
    if (!found && ok) chosen = i, found = true;
  }
  return chosen;
}

// The operations each rule needs.
bool always(const CascadeOps&) { return true; }
bool canConfirm(const CascadeOps& ops) { return bool(ops.addPending); }
bool canAct(const CascadeOps& ops) { return bool(ops.runAction); }
bool hasDevice(const CascadeOps& ops) {
  return ops.volumeLevel && ops.setVolumeLevel && ops.battery;
}
bool hasTime(const CascadeOps& ops) { return bool(ops.timeLine); }
bool hasDate(const CascadeOps& ops) { return bool(ops.dateLine); }
bool hasWeather(const CascadeOps& ops) { return bool(ops.weatherReport); }
bool canRemind(const CascadeOps& ops) { return ops.reminders && ops.localDateTime; }
bool knowsToday(const CascadeOps& ops) { return bool(ops.localDateTime); }
bool canPray(const CascadeOps& ops) { return ops.nowMs && ops.zoneOffset && ops.homePlace; }
bool knowsZones(const CascadeOps& ops) { return canPray(ops) && ops.findPlace; }
bool canMoveHome(const CascadeOps& ops) { return ops.findPlace && ops.setHomePlace; }
bool hasGreeting(const CascadeOps& ops) { return bool(ops.greetingLine); }
bool canPlay(const CascadeOps& ops) {
  return ops.isMusicRequest && ops.extractMusicQuery && ops.searchYouTube && ops.embeddable;
}
bool canAutostart(const CascadeOps& ops) { return bool(ops.setAutostart); }
bool canForget(const CascadeOps& ops) { return bool(ops.forgetConversation); }
bool canStep(const CascadeOps& ops) { return canPlay(ops) && ops.playerQueue; }
bool canOpenFile(const CascadeOps& ops) { return ops.findFile && ops.addPending && ops.runAction; }
bool canOpen(const CascadeOps& ops) {
  return ops.findApp && ops.findSite && ops.findFolder && ops.runAction;
}

// The answers, in rank order.
// Before quit, so «فكرني اقفل يارو الساعه 11» files a reminder, and before shutdown, so
// «اقفل الجهاز بعد ساعة» asks about that time and never shuts down now. What needs no store (a
// time not understood, more than thirty days ahead, the question before a power action) is
// answered here.
Answer reminders(const CascadeOps& ops, const Turn& t) {
  const LocalDateTime now = ops.localDateTime();
  const auto intent = readReminderIntent(t.text, t.normalized, now);
  if (!intent) return std::nullopt;
  if (intent->verb == ReminderVerb::set) {
    if (intent->refusal) return done(intent->refusal);
    if (intent->unparsed) return done(kReminderUnparsed);
    if (intent->durationMs > kMaxReminderAheadMs) return done(kReminderTooFar);
    if (isPowerAction(intent->kind)) {
      if (!ops.addPending) return done(kReminderUnparsed);
      return askFirst(ops, powerActionKind(intent->kind), powerScheduleArg(*intent),
                      powerQuestion(*intent, now));
    }
  }
  return done(ops.reminders(*intent));
}
// Only a whole utterance that is a sum (past the words that only ask) is taken, so a number
// inside a song title or a reminder stays with its rule.
Answer sum(const CascadeOps&, const Turn& t) {
  auto reply = sumReply(t.text);
  if (!reply) return std::nullopt;
  return done(std::move(*reply));
}
Answer quit(const CascadeOps&, const Turn&) {
  return AskResponse{kSayQuit, "quit", {}, {}, {}, false, {}, {}};
}
Answer shutdown(const CascadeOps& ops, const Turn&) {
  return askFirst(ops, ActionKind::shutdown, "", kAskShutdown);
}
Answer restart(const CascadeOps& ops, const Turn&) {
  return askFirst(ops, ActionKind::restart, "", kAskRestart);
}
Answer volumeUp(const CascadeOps& ops, const Turn&) { return act(ops, ActionKind::volumeUp); }
Answer volumeDown(const CascadeOps& ops, const Turn&) { return act(ops, ActionKind::volumeDown); }
Answer mute(const CascadeOps& ops, const Turn&) { return act(ops, ActionKind::mute); }
Answer lockScreen(const CascadeOps& ops, const Turn&) { return act(ops, ActionKind::lock); }
Answer screenshot(const CascadeOps& ops, const Turn&) { return act(ops, ActionKind::screenshot); }
Answer device(const CascadeOps& ops, const Turn& t) {
  const auto asked = readDeviceRequest(t.normalized);
  if (!asked) return std::nullopt;
  switch (asked->ask) {
    case DeviceAsk::setVolume:
      return done(ops.setVolumeLevel(asked->percent).ok() ? volumeSetLine(asked->percent)
                                                          : kVolumeUnknown);
    case DeviceAsk::readVolume: {
      const auto level = ops.volumeLevel();
      return done(level.ok() ? volumeNowLine(level.value()) : kVolumeUnknown);
    }
    case DeviceAsk::battery: {
      const auto battery = ops.battery();
      return done(battery.ok() ? batteryLine(battery.value()) : kBatteryUnknown);
    }
  }
  return std::nullopt;
}
// The Hijri date, Ramadan and the Eids; before the date rule, which «التاريخ الهجري» also names.
Answer hijri(const CascadeOps& ops, const Turn& t) {
  auto reply = hijriReply(t.normalized, ops.localDateTime());
  if (!reply) return std::nullopt;
  return done(std::move(*reply));
}
// Before the time rule: «الفجر الساعه كام» asks for Fajr, not the time now.
Answer prayerTimes(const CascadeOps& ops, const Turn& t) {
  const auto ask = readPrayerAsk(t.text, t.normalized);
  if (!ask) return std::nullopt;
  return done(prayerReply(ops, *ask));
}
// «الساعه كام في السعوديه»; without a place the time rule answers.
Answer timeAbroad(const CascadeOps& ops, const Turn& t) {
  const auto asked = readTimeAbroad(t.text, t.normalized);
  if (!asked) return std::nullopt;
  return done(timeAbroadReply(ops, *asked));
}
Answer homePlace(const CascadeOps& ops, const Turn& t) {
  auto reply = homePlaceReply(ops, t.text);
  if (!reply) return std::nullopt;
  return done(std::move(*reply));
}
Answer time(const CascadeOps& ops, const Turn&) { return done(ops.timeLine()); }
// «التاريخ» said alone asks for the date; inside a sentence («التاريخ الفرعوني») it does not.
Answer date(const CascadeOps& ops, const Turn& t) {
  static const PhraseList& alone = lexicon::list("date-alone");
  const bool asked = hasAny(t.normalized, kDate) ||
                     std::any_of(alone.begin(), alone.end(),
                                 [&](const Phrase& p) { return p.text == t.normalized; });
  if (!asked) return std::nullopt;
  return done(ops.dateLine());
}
// No place and today: the home forecast as it always was; anything else asks for that place
// and day.
Answer weather(const CascadeOps& ops, const Turn& t) {
  const WeatherAsk asked = readWeatherAsk(t.text, kWeather);
  if (asked.place.empty() && asked.day == ForecastDay::today) {
    const auto report = ops.weatherReport();
    return done(report.ok() ? report.value() : kSayWeatherFailed);
  }
  if (!ops.placeWeather) return done(kSayWeatherFailed);
  const auto report = ops.placeWeather(asked);
  if (!report.ok()) return done(kSayWeatherFailed);
  if (!report.value()) return done(unknownPlace(asked.placeSaid));
  return done(*report.value());
}
Answer identity(const CascadeOps&, const Turn&) { return done(kSayIdentity); }
Answer help(const CascadeOps&, const Turn&) { return done(kSayHelp); }
// Before music, which «شغل يارو مع الجهاز» would otherwise send to a search.
Answer autostart(const CascadeOps& ops, const Turn& t) {
  const auto on = readAutostartAsk(t.normalized);
  if (!on) return std::nullopt;
  if (!ops.setAutostart(*on).ok()) return done(kSayAutostartFailed);
  return done(*on ? kSayAutostartOn : kSayAutostartOff);
}
Answer stopMusic(const CascadeOps&, const Turn&) {
  AskResponse r = done(kSayStopMusic);
  r.Stop = true;
  return r;
}

// The music reply: the chosen video of a result list, and chips from the list's head.
AskResponse playing(const std::vector<Video>& videos, std::size_t chosen) {
  AskResponse r;
  r.Say = "بشغّل " + utf8::cut(videos[chosen].Title, kTitleCut) + ".";
  r.Video = videos[chosen];
  for (std::size_t i = 0; i < videos.size() && i < kChips; ++i)
    r.Chips.push_back(utf8::cut(videos[i].Title, kTitleCut));
  return r;
}

Answer forgetConversation(const CascadeOps& ops, const Turn&) {
  ops.forgetConversation();
  return done(kSayConversationCleared);
}
// The player's words count only while the page has a video open; otherwise they fall through
// to the rules that took them before (stop music, music, the chat).
Answer pause(const CascadeOps&, const Turn& t) {
  if (t.player == PlayerState::none) return std::nullopt;
  AskResponse r = done(kSayPaused);
  r.Player = "pause";
  return r;
}
Answer resume(const CascadeOps&, const Turn& t) {
  if (t.player == PlayerState::none) return std::nullopt;
  AskResponse r = done(kSayResumed);
  r.Player = "resume";
  return r;
}
// The neighbour of the playing result in the last search's list, chosen among the next four
// in that direction as a new search chooses among its first four.
Answer step(const CascadeOps& ops, const Turn& t, bool forward) {
  if (t.player == PlayerState::none) return std::nullopt;
  const QueueView q = readQueue(*ops.playerQueue);
  std::vector<std::size_t> near;
  for (std::size_t k = 1; k <= kProbes; ++k) {
    if (forward ? q.at + k >= q.videos.size() : k > q.at) break;
    near.push_back(forward ? q.at + k : q.at - k);
  }
  if (near.empty()) return done(kSayQueueEnd);
  std::vector<Video> candidates;
  candidates.reserve(near.size());
  for (const std::size_t i : near) candidates.push_back(q.videos[i]);
  const std::size_t chosen = near[chooseEmbeddable(ops, candidates)];
  moveQueue(*ops.playerQueue, q.videos, chosen);
  return playing(q.videos, chosen);
}
Answer next(const CascadeOps& ops, const Turn& t) { return step(ops, t, true); }
// The open song again from its start: the page loads the same video anew.
Answer again(const CascadeOps& ops, const Turn& t) {
  if (t.player == PlayerState::none) return std::nullopt;
  const QueueView q = readQueue(*ops.playerQueue);
  // The page's video came from before a restart: its list is gone, so ask rather than search
  // for the words «شغلها تاني».
  if (q.videos.empty()) return done(kSayAgainUnknown);
  return playing(q.videos, q.at);
}
Answer previous(const CascadeOps& ops, const Turn& t) { return step(ops, t, false); }

Answer music(const CascadeOps& ops, const Turn& t) {
  if (!ops.isMusicRequest(t.normalized)) return std::nullopt;
  const auto found = ops.searchYouTube(ops.extractMusicQuery(t.normalized));
  if (!found.ok() || found.value().empty()) return done(kSayMusicFailed);
  const auto& videos = found.value();
  const std::size_t chosen = chooseEmbeddable(ops, videos);
  if (ops.playerQueue) keepQueue(*ops.playerQueue, videos, chosen);
  return playing(videos, chosen);
}

// A found file is opened by its exact path; a program or script waits for the user's yes.
Answer openFile(const CascadeOps& ops, const Turn& t) {
  const std::string name = stripAfter(t.normalized, kOpenFile);
  if (name.empty()) return std::nullopt;
  const std::string path = ops.findFile(name);
  if (path.empty()) return done(kFileNotFound);
  if (!isProgramFile(path)) return done(ops.runAction(Action{ActionKind::openPath, path, {}}));
  return askFirst(ops, ActionKind::openPath, path, kAskRunProgram);
}

Answer open(const CascadeOps& ops, const Turn& t) {
  if (const auto app = ops.findApp(t.normalized))
    return done(ops.runAction(Action{ActionKind::app, {}, *app}));
  if (const auto site = ops.findSite(t.normalized)) {
    ops.runAction(Action{ActionKind::url, *site, {}});
    AskResponse r = done(kSaySiteOpened);
    r.Open = *site;
    return r;
  }
  if (const auto folder = ops.findFolder(t.normalized)) {
    ops.runAction(Action{ActionKind::folder, *folder, {}});
    return done(kSayFolderOpened);
  }
  return std::nullopt;
}

Answer webSearch(const CascadeOps& ops, const Turn& t) {
  const std::string& base = ops.webSearchUrl;
  const std::string query = searchableQuery(base, stripAfter(t.normalized, kWebSearch));
  if (query.empty()) return std::nullopt;
  const std::string url = webSearchUrl(base, query);
  ops.runAction(Action{ActionKind::url, url, {}});
  AskResponse r = done("ببحث لك عن " + query + " على جوجل.");
  r.Open = url;
  return r;
}

Answer greeting(const CascadeOps& ops, const Turn& t) {
  if (utf8::count(t.normalized) >= kGreetingMax) return std::nullopt;
  return done(ops.greetingLine());
}

// The chat service gets the utterance as said, not normalised.
Answer fallback(const CascadeOps& ops, const Turn& t) {
  if (!ops.llmReply) return done(kSayFallbackFailed);
  const auto reply = ops.llmReply(t.text);
  return done(reply.ok() && !reply.value().empty() ? reply.value() : kSayFallbackFailed);
}

}  // namespace

const std::vector<Rule>& cascadeRules() {
  static const std::vector<Rule> rules = {
      {0, "reminders", nullptr, canRemind, reminders},
      {1, "sum", nullptr, always, sum},
      {2, "quit", &kQuit, always, quit},
      {3, "shutdown", &kShutdown, canConfirm, shutdown},
      {4, "restart", &kRestart, canConfirm, restart},
      {5, "volume up", &kVolumeUp, canAct, volumeUp},
      {6, "volume down", &kVolumeDown, canAct, volumeDown},
      {7, "mute", &kMute, canAct, mute},
      {8, "lock screen", &kLock, canAct, lockScreen},
      {9, "screenshot", &kScreenshot, canAct, screenshot},
      {10, "device", &kDeviceWords, hasDevice, device},
      {11, "hijri", nullptr, knowsToday, hijri},
      {12, "prayer times", nullptr, canPray, prayerTimes},
      {13, "time abroad", &kTime, knowsZones, timeAbroad},
      {14, "home place", &kLiveIn, canMoveHome, homePlace},
      {15, "time", &kTime, hasTime, time},
      {16, "date", nullptr, hasDate, date},
      {17, "weather", &kWeather, hasWeather, weather},
      {18, "identity", &kIdentity, always, identity},
      {19, "help", &kHelp, always, help},
      {20, "forget conversation", &kForgetConversation, canForget, forgetConversation},
      {21, "pause", &kPause, always, pause},
      {22, "resume", &kResume, always, resume},
      {23, "next", &kNext, canStep, next},
      {24, "previous", &kPrevious, canStep, previous},
      {25, "again", &kAgain, canStep, again},
      {26, "autostart", &kAutostartWords, canAutostart, autostart},
      {27, "stop music", &kStopMusic, always, stopMusic},
      {28, "music", nullptr, canPlay, music},
      {29, "open file", &kOpenFile, canOpenFile, openFile},
      {30, "open", &kOpen, canOpen, open},
      {31, "web search", &kWebSearch, canAct, webSearch},
      {32, "greeting", &kGreeting, hasGreeting, greeting},
      {33, "fallback", nullptr, always, fallback},
  };
  return rules;
}

RuledReply askWithRule(const CascadeOps& ops, const std::string& text, PlayerState player) {
  const std::string n = normalize(text);
  const Turn turn{text, n, player};
  const MatchText words(n);  // split once for every rule's phrases
  for (const Rule& rule : cascadeRules()) {
    if (!rule.available(ops)) continue;
    if (rule.phrases && !hasAny(words, *rule.phrases)) continue;
    if (auto reply = rule.answer(ops, turn)) return {rule.name, std::move(*reply)};
  }
  return {"", done(kSayFallbackFailed)};  // not reached: the fallback always answers
}

}  // namespace yaro
