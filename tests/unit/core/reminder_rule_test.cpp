// The reminder rule inside the whole cascade: the core's own catalogues, music detection and
// clock lines; the outside world (desktop, search, chat, the reminder store) records its calls.
#include <gtest/gtest.h>

#include "core/catalogues.h"
#include "core/clock_lines.h"
#include "core/music.h"
#include "core/reminder_words.h"
#include "core/rules.h"

namespace yaro {
namespace {

struct World {
  std::vector<std::string> calls;
  std::vector<ReminderIntent> intents;
  CascadeOps ops;

  World() {
    registerCatalogues(ops);
    registerMusic(ops);
    // Thursday 17 December 2026, 10:26.
    registerClockLines(ops, [] { return LocalTime{2026, 12, 17, 4, 10, 26}; });
    ops.addPending = [this](ActionKind kind, const std::string&, const std::string&) {
      calls.push_back("pending " + std::string(actionName(kind)));
      return std::string("p1");
    };
    ops.runAction = [this](const Action& a) {
      calls.push_back("run " + std::string(actionName(a.kind)));
      return std::string("done");
    };
    ops.findFile = [](const std::string&) { return std::string(); };
    ops.weatherReport = [] { return success(std::string("weather")); };
    ops.searchYouTube = [this](const std::string& q) {
      calls.push_back("search " + q);
      return success(std::vector<Video>{});
    };
    ops.embeddable = [](const std::string&) { return true; };
    ops.llmReply = [this](const std::string& u) {
      calls.push_back("llm " + u);
      return success(std::string("llm"));
    };
    ops.reminders = [this](const ReminderIntent& intent) {
      intents.push_back(intent);
      return std::string("stored");
    };
  }
};

TEST(ReminderRule, NearMissesKeepTheirRule) {
  struct Case {
    const char* said;
    const char* rule;
  } cases[] = {
      {"اقفل يارو", "quit"},
      {"الساعه كام", "time"},
      {"what time is it", "time"},
      {"تاريخ النهارده", "date"},
      {"بكره الجو عامل ايه", "weather"},
      {"اقفل الشاشه", "lock screen"},
      {"وقف الاغنيه", "stop music"},
      {"شغل اغنيه المنبه", "music"},
      {"افتح الحاسبه", "open"},
      {"ابحث عن تايمر", "web search"},
      {"ابحث عن reminder app", "web search"},
      {"صباح الخير", "greeting"},
      {"my alarm clock is broken", "fallback"},
      {"فكره حلوه يا يارو", "fallback"},
      {"الساعه 5 فكرني", "fallback"},
      {"i need a timer", "fallback"},
  };
  for (const auto& c : cases) {
    World w;
    EXPECT_EQ(askWithRule(w.ops, c.said).rule, c.rule) << c.said;
    EXPECT_TRUE(w.intents.empty()) << c.said;
  }
}

TEST(ReminderRule, TakesItsUtterancesBeforeEveryOtherRule) {
  struct Case {
    const char* said;
    ReminderVerb verb;
    ReminderKind kind;
  } cases[] = {
      {"فكرني اقفل يارو الساعه 11", ReminderVerb::set, ReminderKind::reminder},
      {"فكرني بكره الساعه كام؟ الساعه 9 الصبح", ReminderVerb::set, ReminderKind::reminder},
      {"شغل تايمر 5 دقايق", ReminderVerb::set, ReminderKind::timer},
      {"افتح منبه الساعه 7", ReminderVerb::set, ReminderKind::alarm},
      {"فكرني بعد 30 يوم", ReminderVerb::set, ReminderKind::reminder},  // the most allowed
      {"التايمر فاضل فيه قد ايه", ReminderVerb::list, ReminderKind::timer},
      {"اقفل المنبه", ReminderVerb::cancel, ReminderKind::alarm},
      {"stop the timer", ReminderVerb::cancel, ReminderKind::timer},
  };
  for (const auto& c : cases) {
    World w;
    const RuledReply r = askWithRule(w.ops, c.said);
    EXPECT_EQ(r.rule, "reminders") << c.said;
    EXPECT_EQ(r.reply.Say, "stored") << c.said;
    EXPECT_EQ(r.reply.State, "done") << c.said;
    EXPECT_TRUE(w.calls.empty()) << c.said;  // nothing run, searched or asked of the chat
    ASSERT_EQ(w.intents.size(), 1u) << c.said;
    EXPECT_EQ(w.intents[0].verb, c.verb) << c.said;
    EXPECT_EQ(w.intents[0].kind, c.kind) << c.said;
  }
  World w;
  askWithRule(w.ops, "فكرني اقفل يارو الساعه 11");
  ASSERT_EQ(w.intents.size(), 1u);
  EXPECT_EQ(w.intents[0].text, "اقفل يارو");
  ASSERT_TRUE(w.intents[0].at);
  EXPECT_EQ(w.intents[0].at->day, 17);
  EXPECT_EQ(w.intents[0].at->hour, 11);
}

TEST(ReminderRule, AnswersWhatNeedsNoStoreItself) {
  struct Case {
    const char* said;
    const char* say;
  } cases[] = {
      {"فكرني", kReminderUnparsed},          {"فكرني اكلم ماما", kReminderUnparsed},
      {"اعمل تايمر 5", kReminderUnparsed},   {"remind me to call mom", kReminderUnparsed},
      {"فكرني بعد 31 يوم", kReminderTooFar}, {"set a timer for 800 hours", kReminderTooFar},
  };
  for (const auto& c : cases) {
    World w;
    const RuledReply r = askWithRule(w.ops, c.said);
    EXPECT_EQ(r.rule, "reminders") << c.said;
    EXPECT_EQ(r.reply.Say, c.say) << c.said;
    EXPECT_TRUE(w.intents.empty()) << c.said;
  }
}

TEST(ReminderRule, PassedOverWithoutTheStore) {
  World w;
  w.ops.reminders = nullptr;
  EXPECT_EQ(askWithRule(w.ops, "تايمر 5 دقايق").rule, "fallback");
}

}  // namespace
}  // namespace yaro
