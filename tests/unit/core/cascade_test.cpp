#include "core/cascade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "api/ask_handler.h"
#include "common/utf8.h"
#include "core/autostart_words.h"
#include "core/music.h"
#include "core/normalize.h"
#include "core/phrases.h"
#include "core/rules.h"
#include "core/world_places.h"
#include "support/stand_in_ports.h"

namespace yaro {
namespace {

// Records every operation the cascade calls; catalogue look-ups answer from small tables.
struct Recorder {
  std::mutex mu;
  std::vector<std::string> calls;
  PlayerQueue queue;
  void note(const std::string& s) {
    std::lock_guard<std::mutex> lock(mu);
    calls.push_back(s);
  }
};

std::optional<AppSpec> smallApps(const std::string& n) {
  if (n.find("الحاسبه") != std::string::npos) return AppSpec{"الآلة الحاسبة", "calc.exe"};
  return std::nullopt;
}
std::optional<std::string> smallSites(const std::string& n) {
  if (n.find("يوتيوب") != std::string::npos) return std::string("https://www.youtube.com");
  return std::nullopt;
}
std::optional<std::string> smallFolders(const std::string& n) {
  if (n.find("التحميلات") != std::string::npos) return std::string("downloads");
  return std::nullopt;
}

// A phrase as a user could say it: any word stands where the phrase has "*".
std::string sayable(const Phrase& p) {
  std::string out;
  for (const auto& w : p.words) out += (out.empty() ? "" : " ") + (w.text == "*" ? "x" : w.text);
  return out;
}

CascadePorts fullOps(Recorder& rec) {
  CascadePorts ports;
  ports.desktop.addPending = [&](ActionKind kind, const std::string& arg, const std::string& say) {
    rec.note("pending " + std::string(actionName(kind)) + "|" + arg + "|" + say);
    return std::string("p120000-1");
  };
  ports.desktop.runAction = [&](const Action& a) {
    const std::string kind(actionName(a.kind));
    rec.note("run " + kind + "|" + a.arg +
             (a.kind == ActionKind::app ? a.app.exec + "/" + a.app.name : ""));
    return "did " + kind;
  };
  ports.desktop.findFile = [&](const std::string& name) {
    rec.note("find " + name);
    if (name == "التقرير") return std::string("C:\\Users\\d\\Documents\\التقرير.docx");
    if (name == "setup") return std::string("C:\\Users\\d\\Downloads\\Setup.EXE");
    return std::string();
  };
  ports.clock.timeLine = [] { return std::string("time"); };
  ports.clock.dateLine = [] { return std::string("date"); };
  ports.clock.greetingLine = [] { return std::string("greeting"); };
  ports.places.weatherReport = [] { return success(std::string("weather")); };
  // Only the home forecast answers here (weather_ask_test holds the others).
  ports.places.placeWeather = [&](const WeatherAsk& ask) {
    rec.note("weather " + ask.place);
    return failure<std::optional<std::string>>("no forecast elsewhere");
  };
  ports.music.isMusicRequest = [](const std::string& n) {
    return isMusicRequest(n, CatalogueLookups{smallApps, smallSites, smallFolders});
  };
  ports.music.extractMusicQuery = extractMusicQuery;
  ports.music.searchYouTube = [&](const std::string& q) {
    rec.note("search " + q);
    return success(std::vector<Video>{});
  };
  ports.music.embeddable = [](const std::string&) { return true; };
  ports.catalogues.findApp = smallApps;
  ports.catalogues.findSite = smallSites;
  ports.catalogues.findFolder = smallFolders;
  ports.chat.llmReply = [&](const std::string& u) {
    rec.note("llm " + u);
    return success(std::string("llm"));
  };
  // Every turn passes the reminder rule first; none of these is a reminder utterance.
  ports.reminders.answer = [&](const ReminderIntent&) {
    rec.note("reminders");
    return std::string("reminded");
  };
  ports.clock.localDateTime = [] { return LocalDateTime{2026, 12, 17, 10, 26, 30}; };
  ports.chat.forgetConversation = [&] { rec.note("forget"); };
  ports.desktop.volumeLevel = [] { return success(45); };
  ports.desktop.setVolumeLevel = [&](int percent) {
    rec.note("volume " + std::to_string(percent));
    return Status();
  };
  ports.desktop.battery = [] { return success(BatteryState{true, 73, true, true, -1}); };
  ports.desktop.setAutostart = [&](bool on) {
    rec.note(on ? "autostart on" : "autostart off");
    return Status();
  };
  ports.music.playerQueue = &rec.queue;
  // 12:00 UTC on 17 December 2026; zones at their winter offsets.
  ports.clock.nowMs = [] { return std::int64_t{1797508800000}; };
  ports.clock.zoneOffset = [](const std::string& zone, std::int64_t) -> std::optional<int> {
    if (zone == kEgyptTimeZone) return 120;
    if (zone == "Asia/Riyadh") return 180;
    if (zone == "Europe/London") return 0;
    return std::nullopt;
  };
  ports.places.findPlace = [&](const WeatherAsk& ask) -> Result<std::optional<Place>> {
    rec.note("place " + ask.place);
    if (auto known = findKnownPlace(ask.place)) return success(std::move(known));
    return success(findWorldPlace(ask.place));
  };
  ports.places.homePlace = [] { return homePlace(); };
  ports.places.setHomePlace = [&](const Place& p) {
    rec.note("home " + p.name);
    return Status();
  };
  return ports;
}

TEST(Cascade, RuleOrderAndReplies) {
  struct Case {
    const char* utterance;
    const char* say;
    const char* state;
  } cases[] = {
      {"اقفل يارو", phrases::kSayQuit, "quit"},
      {"اقفل الاغنيه", phrases::kSayStopMusic, "done"},  // stop music, not quit
      {"الساعه كام والجو عامل ايه", "time", "done"},
      // Latin phrases are whole words: "clock" is no "lock", "muted" no "mute".
      {"what time does the clock show", "time", "done"},
      {"فين الجوال", "llm", "done"},  // «الجوال» is no «الجو»
      {"muted", "llm", "done"},
      {"unmute", "did unmute", "done"},
      {"الغي كتم الصوت", "did unmute", "done"},  // before mute, whose words it holds
      {"mute", "did mute", "done"},
      {"lock", "did lock", "done"},
      {"ارفع الصوت", "did volume_up", "done"},
      {"VOLUME DOWN", "did volume_down", "done"},
      {"خد لقطه للشاشه", "did screenshot", "done"},
      {"خلي الصوت 30", "خليت الصوت 30%.", "done"},
      {"الصوت على النص", "خليت الصوت 50%.", "done"},
      {"الصوت كام؟", "الصوت دلوقتي 45%.", "done"},
      {"البطارية كام", "البطارية 73% وبتشحن.", "done"},
      {"الشاحن متوصل؟", "البطارية 73% وبتشحن.", "done"},
      // Moving the volume stays with its own rules; a level above 100 is no level.
      {"علي الصوت", "did volume_up", "done"},
      {"خلي الصوت 300", "llm", "done"},
      {"النهارده التاريخ", "date", "done"},
      {"انت مين", phrases::kSayIdentity, "done"},
      {"help", phrases::kSayHelp, "done"},
      {"hi there", "greeting", "done"},
      {"hi", "llm", "done"},
      {"افتح ملف", "llm", "done"},
      {"ابحث عن", "llm", "done"},
      {"افتح ملف التقرير", "did open_path", "done"},
      {"افتح ملف الميزانيه", "مش لاقي ملف بالاسم ده يا دابيل.", "done"},
      {"افتح الحاسبه", "did app", "done"},
      {"شغل الحاسبه", "did app", "done"},
      {"افتح التحميلات", phrases::kSayFolderOpened, "done"},
      {"؟", "llm", "done"},
  };
  for (const auto& c : cases) {
    Recorder rec;
    const AskResponse r = ask(fullOps(rec), c.utterance);
    EXPECT_EQ(r.say, c.say) << c.utterance;
    EXPECT_EQ(r.state, c.state) << c.utterance;
  }
}

TEST(CascadeRules, OrderedNamedAndEachFiredByItsOwnPhrases) {
  const auto& rules = cascadeRules();
  ASSERT_EQ(rules.size(), 38u);
  std::set<std::string_view> names;
  for (const Rule& rule : rules)
    EXPECT_TRUE(names.insert(rule.name).second) << "twice: " << rule.name;
  EXPECT_EQ(rules.front().name, "reminders");  // before quit: «فكرني اقفل يارو الساعه 11»
  EXPECT_EQ(rules[1].name, "sum");  // only a whole sum: «اقفل قوس» inside one is not quit
  EXPECT_EQ(rules[2].name, "quit");
  EXPECT_EQ(rules.back().name, "fallback");

  // What must follow a phrase for the rule to have something to act on.
  const std::map<std::string_view, std::string> object = {
      {"open file", " التقرير"},   {"open", " الحاسبه"},    {"web search", " قطط"},
      {"time abroad", " في لندن"}, {"home place", " طنطا"}, {"device", " كام"}};
  const auto musicRule =
      std::find_if(rules.begin(), rules.end(), [](const Rule& r) { return r.name == "music"; });
  ASSERT_NE(musicRule, rules.end());
  for (auto rule = rules.begin(); rule != rules.end(); ++rule) {
    Recorder rec;
    const CascadePorts ports = fullOps(rec);
    if (!rule->phrases) continue;
    const auto extra = object.find(rule->name);
    for (const auto& phrase : *rule->phrases) {
      std::string text = sayable(phrase);
      if (extra != object.end()) text += extra->second;
      // A rule below the music rule loses the music detector's words to it.
      const bool music = rule > musicRule && ports.music.isMusicRequest(normalize(text));
      // With a video open, so that the player's words count.
      const auto playing = PlayerState::playing;
      EXPECT_EQ(askWithRule(ports, text, playing).rule, music ? "music" : rule->name) << text;
    }
  }
}

TEST(Cascade, StartingWithTheComputerIsSetThroughTheSystemAndSaidBack) {
  const struct {
    const char* utterance;
    const char* call;  // "" when the rule must not take the turn
    const char* say;
  } cases[] = {
      {"شغل يارو مع الجهاز", "autostart on", kSayAutostartOn},
      {"خلي يارو يشتغل أول ما الجهاز يفتح", "autostart on", kSayAutostartOn},
      {"start yaro with Windows", "autostart on", kSayAutostartOn},
      {"متشغلش يارو مع الجهاز", "autostart off", kSayAutostartOff},
      {"الغي تشغيل يارو مع الجهاز", "autostart off", kSayAutostartOff},
      {"don't start yaro at startup", "autostart off", kSayAutostartOff},
      // Near misses: playing something, or quitting, is not this.
      {"شغل يارو", "", ""},
      {"شغل اغنيه مع الجهاز", "", ""},
      {"اقفل يارو", "", ""},
  };
  for (const auto& c : cases) {
    Recorder rec;
    const RuledReply r = askWithRule(fullOps(rec), c.utterance);
    if (*c.call == '\0') {
      EXPECT_NE(r.rule, "autostart") << c.utterance;
      continue;
    }
    EXPECT_EQ(r.rule, "autostart") << c.utterance;
    EXPECT_EQ(r.reply.say, c.say) << c.utterance;
    EXPECT_EQ(rec.calls, std::vector<std::string>{c.call}) << c.utterance;
  }
  // The system refusing the change is said, not hidden.
  Recorder rec;
  CascadePorts ports = fullOps(rec);
  ports.desktop.setAutostart = [](bool) { return failure("access denied"); };
  EXPECT_EQ(ask(ports, "شغل يارو مع الجهاز").say, kSayAutostartFailed);
}

TEST(Cascade, ShutdownAndRestartFileAPendingAction) {
  for (const auto& [u, question, kind] :
       {std::tuple{"SHUTDOWN!", phrases::kAskShutdown, "shutdown"},
        {"إعادة تشغيل", phrases::kAskRestart, "restart"}}) {
    Recorder rec;
    const AskResponse r = ask(fullOps(rec), u);
    EXPECT_EQ(r.say, question);
    EXPECT_EQ(r.pending, "p120000-1");
    EXPECT_EQ(r.state, "");
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0], std::string("pending ") + kind + "||" + question);
    EXPECT_EQ(encodeAskResponse(r).find("state"), std::string::npos);
  }
}

TEST(Cascade, EveryTriggerPhraseStillFiresAlone) {
  struct Group {
    const PhraseList* list;
    std::string say;
  };
  const std::vector<Group> groups = {
      {&phrases::kQuit, phrases::kSayQuit},
      {&phrases::kShutdown, phrases::kAskShutdown},
      {&phrases::kRestart, phrases::kAskRestart},
      {&phrases::kVolumeUp, "did volume_up"},
      {&phrases::kVolumeDown, "did volume_down"},
      {&phrases::kMute, "did mute"},
      {&phrases::kLock, "did lock"},
      {&phrases::kScreenshot, "did screenshot"},
      {&phrases::kTime, "time"},
      {&phrases::kDate, "date"},
      {&phrases::kWeather, "weather"},
      {&phrases::kIdentity, phrases::kSayIdentity},
      {&phrases::kHelp, phrases::kSayHelp},
      {&phrases::kStopMusic, phrases::kSayStopMusic},
      {&phrases::kGreeting, "greeting"},
  };
  for (const auto& g : groups) {
    for (const auto& phrase : *g.list) {
      // Alone ("*" needs a word), and with words around it.
      for (const std::string& text : {sayable(phrase), "يا يارو " + sayable(phrase) + " بسرعه"}) {
        Recorder rec;
        EXPECT_EQ(ask(fullOps(rec), text).say, g.say) << text;
      }
    }
  }
  for (const auto& phrase : phrases::kOpenFile) {
    Recorder rec;
    EXPECT_EQ(ask(fullOps(rec), sayable(phrase) + " التقرير").say, "did open_path") << phrase.text;
  }
  for (const auto& phrase : phrases::kWebSearch) {
    Recorder rec;
    EXPECT_EQ(ask(fullOps(rec), sayable(phrase) + " قطط").say, "ببحث لك عن قطط على جوجل.")
        << phrase.text;
  }
  for (const std::string phrase : {"افتح", "ابدا", "open", "run"}) {
    Recorder rec;
    EXPECT_EQ(ask(fullOps(rec), phrase + " الحاسبه").say, "did app") << phrase;
  }
}

TEST(Cascade, LatinPhrasesInsideLongerWordsDoNotFire) {
  struct Case {
    const char* utterance;
    const char* say;
  } cases[] = {
      {"muted", "llm"},
      {"what time does the clock show", "time"},
      {"blocked", "llm"},
      {"screenshots", "llm"},
      {"helpful", "llm"},
      {"reopen file x", "llm"},
      {"research for cats", "llm"},
      {"shutdowns", "llm"},
      {"restarted", "llm"},
      {"whatever", "llm"},
      {"weathering", "llm"},
      {"chi there", "llm"},
  };
  for (const auto& c : cases) {
    Recorder rec;
    EXPECT_EQ(ask(fullOps(rec), c.utterance).say, c.say) << c.utterance;
  }
}

TEST(Cascade, FoundProgramsAskFirstOtherFilesOpenAtOnce) {
  Recorder rec;
  CascadePorts ports = fullOps(rec);
  AskResponse r = ask(ports, "افتح ملف setup");
  EXPECT_EQ(r.say, "ده برنامج مش ملف، أشغّله؟");
  EXPECT_EQ(r.pending, "p120000-1");
  EXPECT_EQ(r.state, "");
  EXPECT_EQ(rec.calls,
            (std::vector<std::string>{"find setup",
                                      "pending open_path|C:\\Users\\d\\Downloads\\Setup.EXE|"
                                      "ده برنامج مش ملف، أشغّله؟"}));
  EXPECT_EQ(encodeAskResponse(r),
            "{\"say\":\"ده برنامج مش ملف، أشغّله؟\",\"pending\":\"p120000-1\"}\n");

  rec.calls.clear();
  r = ask(ports, "open file التقرير");
  EXPECT_EQ(r.say, "did open_path");
  EXPECT_EQ(rec.calls, (std::vector<std::string>{
                           "find التقرير", "run open_path|C:\\Users\\d\\Documents\\التقرير.docx"}));
}

TEST(IsProgramFile, TheRunnableExtensionsInAnyCase) {
  for (const char* ext :
       {".exe", ".com", ".bat", ".cmd", ".msi", ".ps1", ".vbs", ".vbe", ".js", ".jse", ".wsf",
        ".scr", ".lnk", ".pif", ".EXE", ".Bat", ".LnK",
        // Not programs by name, but Windows runs what they hold or point at when opened.
        ".hta", ".url", ".cpl", ".msc", ".reg", ".appref-ms", ".application", ".jar", ".wsh",
        ".psc1", ".settingcontent-ms", ".HTA", ".SettingContent-ms"}) {
    EXPECT_TRUE(isProgramFile(std::string("C:\\Users\\d\\x") + ext)) << ext;
    EXPECT_TRUE(isProgramFile(std::string("/home/d/a.b") + ext)) << ext;
  }
  for (const char* path :
       {"C:\\d\\report.docx", "/home/d/run.sh", "/home/d/a.exe.txt", "/home/d/x.json",
        "/home/d/exe", "/home/d/.exe.d/notes", "C:\\d.exe\\notes", "/home/d/a.jsx", "",
        "/home/d/a.exe ", "/home/d/a.e", "/home/d/a.urls", "/home/d/a.appref", "/home/d/a.ms"})
    EXPECT_FALSE(isProgramFile(path)) << path;
}

TEST(Cascade, WebSearchCutsTheQueryAtAWholeCharacterUnderEightThousandBytes) {
  // The search page is a parameter of the cascade; a longer one leaves less room for the text.
  const std::string base = "http://search.test/a/longer/search/page";
  const auto repeat = [](const std::string& part, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += part;
    return s;
  };
  // Two-byte letters (six escaped bytes each) shifted by plain letters, spaces and a four-byte
  // emoji, so every way a character can straddle the limit comes up.
  std::vector<std::string> queries;
  queries.reserve(7);
  for (int i = 0; i < 6; ++i) queries.push_back(std::string(i, 'a') + repeat("ب", 30000));
  queries.push_back(std::string(30000, 'q'));
  for (int i = 0; i < 4; ++i) queries.push_back(std::string(i, 'a') + repeat("ab 😀 ", 5000));
  for (const auto& q : queries) {
    Recorder rec;
    CascadePorts ports = fullOps(rec);
    ports.catalogues.webSearchUrl = base;
    const AskResponse r = ask(ports, "ابحث عن " + q);
    EXPECT_LT(r.open.size(), kMaxSearchUrl);
    // Cut at the first character that did not fit (at most 12 escaped bytes), then trimmed.
    EXPECT_GT(r.open.size(), kMaxSearchUrl - 14);
    ASSERT_EQ(r.open.rfind(base + "?q=", 0), 0u);
    const std::string said = r.say.substr(std::string("ببحث لك عن ").size());
    ASSERT_GT(said.size(), std::string(" على جوجل.").size());
    const std::string query = said.substr(0, said.size() - std::string(" على جوجل.").size());
    EXPECT_TRUE(utf8::valid(query));
    EXPECT_EQ(utf8::trim(query), query);
    EXPECT_EQ(q.rfind(query, 0), 0u);  // a head of what was asked
    EXPECT_EQ(r.open, webSearchUrl(base, query));
    EXPECT_EQ(rec.calls.back(), "run url|" + r.open);
  }
  // A short query is not touched.
  EXPECT_EQ(searchableQuery(base, "قطط سود"), "قطط سود");
  EXPECT_EQ(searchableQuery(std::string(7990, 'x'), "abcdefg"), "abcdef");
  EXPECT_EQ(searchableQuery(std::string(7990, 'x'), "ab ب"), "ab");
  EXPECT_EQ(searchableQuery(std::string(8000, 'x'), "abc"), "");
}

TEST(Cascade, OpenSiteAndWebSearchSetOpen) {
  Recorder rec;
  AskResponse r = ask(fullOps(rec), "افتح يوتيوب");
  EXPECT_EQ(r.say, phrases::kSaySiteOpened);
  EXPECT_EQ(r.open, "https://www.youtube.com");
  r = ask(fullOps(rec), "ابحث عن مطاعم في إسكندرية!");
  EXPECT_EQ(r.say, "ببحث لك عن مطاعم في اسكندريه على جوجل.");
  EXPECT_EQ(r.open,
            "https://www.google.com/search?q=%D9%85%D8%B7%D8%A7%D8%B9%D9%85+%D9%81%D9%8A+"
            "%D8%A7%D8%B3%D9%83%D9%86%D8%AF%D8%B1%D9%8A%D9%87");
  EXPECT_EQ(rec.calls.back(), "run url|" + r.open);
}

TEST(Cascade, PlayingAFileOpensItAsOpeningDoes) {
  for (const char* text : {"شغل ملف التقرير", "افتح ملف التقرير", "وشغللي ملف التقرير"}) {
    Recorder rec;
    EXPECT_EQ(ask(fullOps(rec), text).say, "did open_path") << text;
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{"find التقرير",
                                        "run open_path|C:\\Users\\d\\Documents\\التقرير.docx"}))
        << text;
  }
}

TEST(Cascade, MusicChoosesFirstEmbeddableOfFirstFourAndChipsFromHead) {
  std::vector<Video> five;
  for (int i = 1; i <= 5; ++i)
    five.push_back(
        {"id" + std::to_string(i) + "aaaaaaaa", "title " + std::to_string(i), "1:00", "t"});
  five[0].title = std::string(60, 'x');
  for (const auto& [embeddableIndex, expectId] :
       {std::pair{2, "id3aaaaaaaa"}, {-1, "id1aaaaaaaa"}, {4, "id1aaaaaaaa"}}) {
    Recorder rec;
    CascadePorts ports = fullOps(rec);
    ports.music.searchYouTube = [&](const std::string&) { return success(five); };
    std::atomic<int> probes{0};
    ports.music.embeddable = [&, idx = embeddableIndex](const std::string& id) {
      ++probes;
      return idx >= 0 && id == five[idx].id;
    };
    const AskResponse r = ask(ports, "شغل اغنيه البحر");
    ASSERT_TRUE(r.video);
    EXPECT_EQ(r.video->id, expectId);
    EXPECT_EQ(r.state, "");
    EXPECT_EQ(probes.load(), 4);  // never the fifth result
    ASSERT_EQ(r.chips.size(), 3u);
    EXPECT_EQ(r.chips[0], std::string(55, 'x'));
    EXPECT_EQ(r.chips[2], "title 3");
    if (r.video->id == "id1aaaaaaaa") {
      EXPECT_EQ(r.say, "بشغّل " + std::string(55, 'x') + ".");
      EXPECT_EQ(r.video->title.size(), 60u);
    }
  }
}

TEST(Cascade, GreetingNeedsFewerThanFortyCharacters) {
  Recorder rec;
  const std::string exactly39 = "hello " + std::string(33, 'a');
  const std::string exactly40 = "hello " + std::string(34, 'a');
  EXPECT_EQ(ask(fullOps(rec), exactly39).say, "greeting");
  EXPECT_EQ(ask(fullOps(rec), exactly40).say, "llm");
}

TEST(Cascade, FallbackGetsTheUtteranceAsGivenAndFailsWithItsSentence) {
  Recorder rec;
  CascadePorts ports = fullOps(rec);
  ask(ports, "إزيك يا يارو؟ عامل إيه النهارده يا صاحبي يا حبيبي يا غالي");
  EXPECT_EQ(rec.calls.back(), "llm إزيك يا يارو؟ عامل إيه النهارده يا صاحبي يا حبيبي يا غالي");
  ports.chat.llmReply = [](const std::string&) { return failure<std::string>("gemini failed"); };
  EXPECT_EQ(ask(ports, "سؤال").say, phrases::kSayFallbackFailed);
  ports.chat.llmReply = [](const std::string&) { return success(std::string()); };
  EXPECT_EQ(ask(ports, "سؤال").say, phrases::kSayFallbackFailed);
}

// A member a rule calls left empty refuses the whole set and is named with its rule, never
// a rule quietly passed over.
TEST(CascadePorts, AnEmptyMemberARuleCallsIsRefusedByName) {
  Recorder rec;
  EXPECT_TRUE(checkPorts(fullOps(rec)).ok());
  const struct {
    void (*drop)(CascadePorts& ports);
    std::vector<std::string> named;
  } cases[] = {
      {[](CascadePorts& p) { p.desktop.findFile = nullptr; }, {"open file: desktop.findFile"}},
      {[](CascadePorts& p) { p.desktop.addPending = nullptr; },
       {"reminders: desktop.addPending", "shutdown: desktop.addPending",
        "restart: desktop.addPending", "open file: desktop.addPending"}},
      {[](CascadePorts& p) { p.places.placeWeather = nullptr; }, {"weather: places.placeWeather"}},
      {[](CascadePorts& p) { p.places.findPlace = nullptr; },
       {"prayer times: places.findPlace", "time abroad: places.findPlace",
        "home place: places.findPlace"}},
      {[](CascadePorts& p) { p.music.playerQueue = nullptr; },
       {"next: music.playerQueue", "previous: music.playerQueue", "again: music.playerQueue",
        "music: music.playerQueue"}},
      {[](CascadePorts& p) { p.chat.llmReply = nullptr; }, {"fallback: chat.llmReply"}},
      {[](CascadePorts& p) { p.clock.greetingLine = nullptr; }, {"greeting: clock.greetingLine"}},
  };
  for (const auto& c : cases) {
    CascadePorts ports = fullOps(rec);
    c.drop(ports);
    EXPECT_EQ(missingPorts(ports), c.named);
    const Status checked = checkPorts(ports);
    ASSERT_FALSE(checked.ok()) << c.named.front();
    for (const std::string& n : c.named)
      EXPECT_NE(checked.error().find(n), std::string::npos) << checked.error();
  }

  // An empty set names every member of every port.
  std::set<std::string> members;
  for (const std::string& m : missingPorts(CascadePorts{}))
    members.insert(m.substr(m.find(": ") + 2));
  EXPECT_EQ(members.size(), 29u);
}

TEST(Cascade, WeatherFailureSentence) {
  Recorder rec;
  CascadePorts ports = fullOps(rec);
  ports.places.weatherReport = [] { return failure<std::string>("weather failed"); };
  EXPECT_EQ(ask(ports, "الطقس").say, phrases::kSayWeatherFailed);
}

TEST(EncodeAskResponse, OmitsEmptyMembersAndKeepsOrder) {
  AskResponse r;
  r.say = "a";
  EXPECT_EQ(encodeAskResponse(r), "{\"say\":\"a\"}\n");
  r.state = "done";
  r.video = Video{"abcdefghijk", "t<", "1:00", "u"};
  r.open = "o";
  r.pending = "p";
  r.stop = true;
  r.chips = {"c1", "c2"};
  r.player = "pause";
  EXPECT_EQ(encodeAskResponse(r),
            "{\"say\":\"a\",\"state\":\"done\",\"video\":{\"id\":\"abcdefghijk\",\"title\":"
            "\"t\\u003c\",\"duration\":\"1:00\",\"thumb\":\"u\"},\"open\":\"o\",\"pending\":\"p\","
            "\"stop\":true,\"player\":\"pause\",\"chips\":[\"c1\",\"c2\"]}\n");
}

TEST(EscapeQueryComponent, Bytes) {
  EXPECT_EQ(escapeQueryComponent("a b-_.~/?&=+%é"), "a+b-_.~%2F%3F%26%3D%2B%25%C3%A9");
}

}  // namespace
}  // namespace yaro
