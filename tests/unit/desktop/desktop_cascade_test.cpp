// The cascade's desktop rules with the real catalogues, dispatcher and pending actions; only
// the desktop itself records instead of acting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "api/confirm_handler.h"
#include "app/settings.h"
#include "core/cascade.h"
#include "core/catalogues.h"
#include "core/music.h"
#include "desktop/dispatcher.h"
#include "platform/platform.h"
#include "support/desktop_recorder.h"
#include "support/stand_in_ports.h"
#include "support/test_env.h"

namespace yaro {
namespace {

namespace fs = std::filesystem;

const std::string kFallback =
    "مش قادر أوصل للمخ دلوقتي يا دابيل، بس الأوامر شغالة عادي. جرّب تسألني تاني بعد شوية.";

class DesktopRules : public ::testing::Test {
 protected:
  TempDir tmp;
  App app;
  RecordingDesktop rec;
  std::vector<std::string> searches;
  PlayerQueue queue;

  void SetUp() override {
    rec.profile = platform::fromPath(tmp.path);
    app.ports = standInPorts(queue);
    useRealWords(app.ports);
    app.ports.clock.timeLine = [] { return std::string("time"); };
    app.ports.desktop.runAction = [b = rec.backend()](const Action& a) { return runAction(b, a); };
    app.ports.desktop.findFile = [b = rec.backend()](const std::string& name) {
      return findUserFile(b, name);
    };
    app.ports.desktop.addPending = [this](ActionKind k, const std::string& a,
                                          const std::string& s) {
      return addPending(app, k, a, s);
    };
    app.ports.music.searchYouTube = [this](const std::string& q) {
      searches.push_back(q);
      return failure<std::vector<Video>>("offline");
    };
    app.ports.music.embeddable = [](const std::string&) { return true; };
  }
  AskResponse ask(const std::string& text) { return yaro::ask(app.ports, text); }
};

TEST_F(DesktopRules, EachUtteranceStartsItsCommand) {
  struct Case {
    std::string text;
    std::vector<Started> started;
    std::string say, open;
  };
  const std::string search = app.ports.catalogues.webSearchUrl;
  const std::vector<Case> cases = {
      {"ارفع الصوت", {{"call", {"stepVolume", {"2"}}}}, "عليت الصوت.", ""},
      {"وطّي الصوت شوية", {{"call", {"stepVolume", {"-2"}}}}, "وطيت الصوت.", ""},
      // "unmute" holds "mute" and "clock" holds "lock", but only whole Latin words count.
      {"unmute", {{"call", {"setMute", {"0"}}}}, "رجعت الصوت.", ""},
      {"what time does the clock show", {}, "time", ""},
      {"mute", {{"call", {"setMute", {"1"}}}}, "كتمت الصوت.", ""},
      {"الغي كتم الصوت", {{"call", {"setMute", {"0"}}}}, "رجعت الصوت.", ""},
      {"افتح يوتيوب",
       {{"run", {"rundll32", {"url.dll,FileProtocolHandler", "https://www.youtube.com"}, true}}},
       "فتحتلك الموقع يا دابيل.",
       "https://www.youtube.com"},
      {"افتح نون",
       {{"run",
         {"rundll32", {"url.dll,FileProtocolHandler", "https://www.noon.com/egypt-ar/"}, true}}},
       "فتحتلك الموقع يا دابيل.",
       "https://www.noon.com/egypt-ar/"},
      {"افتح التحميلات",
       {{"run",
         {"explorer.exe",
          {platform::joinPath({platform::fromPath(tmp.path), "Downloads"})},
          true}}},
       "فتحتلك المجلد.",
       ""},
      {"افتح الإعدادات",
       {{"run", shellStartCommand("ms-settings:")}},
       "فتحتلك الإعدادات يا دابيل.",
       ""},
      // The application catalogue comes first: WhatsApp the program, not the web client.
      {"افتح واتساب ويب", {{"run", shellStartCommand("whatsapp:")}}, "فتحتلك واتساب يا دابيل.", ""},
      {"ابحث عن مطاعم في إسكندرية",
       {{"run",
         {"rundll32",
          {"url.dll,FileProtocolHandler", search +
                                              "?q=%D9%85%D8%B7%D8%A7%D8%B9%D9%85+%D9%81%D9%8A+"
                                              "%D8%A7%D8%B3%D9%83%D9%86%D8%AF%D8%B1%D9%8A%D9%87"},
          true}}},
       "ببحث لك عن مطاعم في اسكندريه على جوجل.",
       search + "?q=%D9%85%D8%B7%D8%A7%D8%B9%D9%85+%D9%81%D9%8A+"
                "%D8%A7%D8%B3%D9%83%D9%86%D8%AF%D8%B1%D9%8A%D9%87"},
      {"search for C++ & Go",
       {{"run", {"rundll32", {"url.dll,FileProtocolHandler", search + "?q=c%2B%2B+%26+go"}, true}}},
       "ببحث لك عن c++ & go على جوجل.",
       search + "?q=c%2B%2B+%26+go"},
      // Nothing after "open file", no catalogue key, no search: the fallback answers.
      {"افتح ملف", {}, kFallback, ""},
      {"ابحث عن", {}, kFallback, ""},
      {"افتح ملف التقرير", {}, "مش لاقي ملف بالاسم ده يا دابيل.", ""},
  };
  for (const auto& c : cases) {
    rec.started.clear();
    const AskResponse r = ask(c.text);
    EXPECT_EQ(r.say, c.say) << c.text;
    EXPECT_EQ(r.state, "done") << c.text;
    EXPECT_EQ(r.open, c.open) << c.text;
    EXPECT_EQ(rec.started, c.started) << c.text;
  }
  EXPECT_TRUE(searches.empty());
}

TEST_F(DesktopRules, AScreenshotIsSavedInPicturesUnderTheNameOfItsSecond) {
  EXPECT_EQ(ask("خد لقطة للشاشة").say, "مش قادر آخد سكرين شوت.");
  ASSERT_EQ(rec.started.size(), 1u);
  ASSERT_EQ(rec.started[0].command.args.size(), 1u);
  const std::string path = rec.started[0].command.args[0];
  EXPECT_EQ(rec.started[0], (Started{"call", {"saveScreenPng", {path}}}));
  const std::string prefix = platform::joinPath({rec.profile, "Pictures", "Yaro-"});
  EXPECT_EQ(path.rfind(prefix, 0), 0u) << path;
  // "Yaro-YYYYMMDD-HHMMSS.png"
  EXPECT_EQ(path.size(), prefix.size() + 19) << path;
  EXPECT_EQ(path.substr(path.size() - 4), ".png");
}

TEST_F(DesktopRules, OpenFileSearchesForTheNormalisedRemainder) {
  std::ofstream(tmp.path / "Desktop.txt") << "";  // not a root: the root is the folder
  fs::create_directories(tmp.path / "Documents" / "work");
  std::ofstream(tmp.path / "Documents" / "work" / platform::toPath("التقرير الشهري.docx")) << "";
  const AskResponse r = ask("افتح ملف التقرير");
  EXPECT_EQ(r.say, "فتحتلك الملف.");
  const std::string path = platform::fromPath(
      (tmp.path / "Documents" / "work" / platform::toPath("التقرير الشهري.docx")).make_preferred());
  EXPECT_EQ(rec.started, (std::vector<Started>{{"open", {path, {}}}}));
}

TEST_F(DesktopRules, AFoundProgramOpensOnlyAfterYes) {
  fs::create_directories(tmp.path / "Downloads");
  const fs::path installer = tmp.path / "Downloads" / "Setup-Tool.MSI";
  std::ofstream(installer) << "";
  const std::string path = platform::fromPath(fs::path(installer).make_preferred());
  for (const bool yes : {false, true}) {
    rec.started.clear();
    const AskResponse r = ask("افتح ملف setup");
    EXPECT_EQ(r.say, "ده برنامج مش ملف، أشغّله؟");
    EXPECT_TRUE(r.state.empty());
    ASSERT_EQ(app.pending.count(r.pending), 1u);
    EXPECT_EQ(app.pending.at(r.pending)->kind, ActionKind::openPath);
    EXPECT_EQ(app.pending.at(r.pending)->arg, path);
    EXPECT_TRUE(rec.started.empty());  // nothing runs before the answer
    const auto out = confirmPending(app, r.pending, yes, Clock::now(), app.ports.desktop.runAction);
    EXPECT_EQ(out.done, yes);
    EXPECT_EQ(out.say, yes ? "فتحتلك الملف." : "تمام، لغيت الموضوع.");
    const std::vector<Started> opened = {{"open", {path, {}}}};
    EXPECT_EQ(rec.started, yes ? opened : std::vector<Started>{});
  }
}

TEST_F(DesktopRules, PlayingAFileOpensItAndACatalogueKeyDeclinesTheMusicRule) {
  // «شغل ملف» is the open-file rule's, though «شغل» is a music verb.
  fs::create_directories(tmp.path / "Documents");
  std::ofstream(tmp.path / "Documents" / platform::toPath("التقرير.txt")) << "";
  const AskResponse r = ask("شغل ملف التقرير");
  EXPECT_TRUE(searches.empty());
  EXPECT_EQ(r.say, "فتحتلك الملف.");
  const std::string path = platform::fromPath(
      (tmp.path / "Documents" / platform::toPath("التقرير.txt")).make_preferred());
  EXPECT_EQ(rec.started, (std::vector<Started>{{"open", {path, {}}}}));
  // A catalogue key declines the music rule: the calculator starts either way.
  for (const char* text : {"شغل الحاسبة", "افتح الحاسبة"}) {
    rec.started.clear();
    EXPECT_EQ(ask(text).say, "حاولت أفتح الحاسبة، لو مفتحش يبقى مش متسطب على الجهاز.");
    ASSERT_FALSE(rec.started.empty());
    EXPECT_EQ(rec.started.back(), (Started{"run", shellStartCommand("calc.exe")}));
  }
  EXPECT_TRUE(searches.empty());
}

TEST_F(DesktopRules, ShutdownAndRestartWaitForConfirmation) {
  for (const char* text : {"اطفي الكمبيوتر", "SHUTDOWN!", "إعادة تشغيل"}) {
    const AskResponse r = ask(text);
    EXPECT_TRUE(r.state.empty()) << text;
    ASSERT_EQ(app.pending.count(r.pending), 1u) << text;
    EXPECT_EQ(app.pending.at(r.pending)->say, r.say);
  }
  EXPECT_TRUE(rec.started.empty());
  const auto ids = [&] {
    std::vector<std::string> v;
    for (const auto& [id, e] : app.pending)
      v.push_back(std::string(actionName(e->kind)) + e->id.substr(7));
    std::sort(v.begin(), v.end());
    return v;
  }();
  EXPECT_EQ(ids, (std::vector<std::string>{"restart-3", "shutdown-1", "shutdown-2"}));
  const std::string id = ask("restart").pending;
  const auto out = confirmPending(app, id, true, Clock::now(), app.ports.desktop.runAction);
  EXPECT_TRUE(out.done);
  EXPECT_EQ(out.say, "تمام، الجهاز هيعمل ريستارت بعد 5 ثواني.");
  EXPECT_EQ(rec.started,
            (std::vector<Started>{{"later", {"5", {}}}, {"run", {"shutdown", {"/r", "/t", "0"}}}}));
}

}  // namespace
}  // namespace yaro
