// The reminder rule inside the whole cascade: the core's own catalogues, music detection and
// clock lines; the outside world (desktop, search, chat, the reminder store) records its calls.
#include <gtest/gtest.h>

#include "app/wiring.h"
#include "core/catalogues.h"
#include "core/clock_lines.h"
#include "core/music.h"
#include "core/power_schedule.h"
#include "core/reminder_words.h"
#include "core/rules.h"
#include "support/stand_in_ports.h"

namespace yaro {
namespace {

struct World {
  std::vector<std::string> calls;
  std::vector<ReminderIntent> intents;
  PlayerQueue standInQueue;
  CascadePorts ports = standInPorts(standInQueue);

  World() {
    useRealWords(ports);
    // Thursday 17 December 2026, 10:26.
    ports.clock = clockPort([] { return LocalTime{2026, 12, 17, 4, 10, 26}; });
    ports.desktop.addPending = [this](ActionKind kind, const std::string& arg, const std::string&) {
      calls.push_back("pending " + std::string(actionName(kind)) + (arg.empty() ? "" : " " + arg));
      return std::string("p1");
    };
    ports.desktop.runAction = [this](const Action& a) {
      calls.push_back("run " + std::string(actionName(a.kind)));
      return std::string("done");
    };
    ports.desktop.findFile = [](const std::string&) { return std::string(); };
    ports.places.weatherReport = [] { return success(std::string("weather")); };
    ports.music.searchYouTube = [this](const std::string& q) {
      calls.push_back("search " + q);
      return success(std::vector<Video>{});
    };
    ports.music.embeddable = [](const std::string&) { return true; };
    ports.chat.llmReply = [this](const std::string& u) {
      calls.push_back("llm " + u);
      return success(std::string("llm"));
    };
    ports.reminders.answer = [this](const ReminderIntent& intent) {
      intents.push_back(intent);
      return std::string("stored");
    };
  }
};

TEST(ReminderRule, NearMissesKeepTheirRule) {
  struct Case {
    const char* said;
    const char* rule;
    PlayerState player = PlayerState::none;  // what the page says of its player
  } cases[] = {
      {"اقفل يارو", "quit"},
      {"الساعه كام", "time"},
      {"what time is it", "time"},
      {"تاريخ النهارده", "date"},
      {"بكره الجو عامل ايه", "weather"},
      {"اقفل الشاشه", "lock screen"},
      {"وقف الاغنيه", "stop music"},
      {"وقف موقت", "pause", PlayerState::playing},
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
    EXPECT_EQ(askWithRule(w.ports, c.said, c.player).rule, c.rule) << c.said;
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
      {"التايمر فاضل فيه قد ايه", ReminderVerb::status, ReminderKind::timer},
      {"اقفل المنبه", ReminderVerb::cancel, ReminderKind::alarm},
      {"stop the timer", ReminderVerb::cancel, ReminderKind::timer},
  };
  for (const auto& c : cases) {
    World w;
    const RuledReply r = askWithRule(w.ports, c.said);
    EXPECT_EQ(r.rule, "reminders") << c.said;
    EXPECT_EQ(r.reply.say, "stored") << c.said;
    EXPECT_EQ(r.reply.state, "done") << c.said;
    EXPECT_TRUE(w.calls.empty()) << c.said;  // nothing run, searched or asked of the chat
    ASSERT_EQ(w.intents.size(), 1u) << c.said;
    EXPECT_EQ(w.intents[0].verb, c.verb) << c.said;
    EXPECT_EQ(w.intents[0].kind, c.kind) << c.said;
  }
  World w;
  askWithRule(w.ports, "فكرني اقفل يارو الساعه 11");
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
    const RuledReply r = askWithRule(w.ports, c.said);
    EXPECT_EQ(r.rule, "reminders") << c.said;
    EXPECT_EQ(r.reply.say, c.say) << c.said;
    EXPECT_TRUE(w.intents.empty()) << c.said;
  }
}

// A power phrase with a time asks about that time and carries it to the yes; it never runs
// now, and without a time the shutdown and restart rules ask as they always have.
TEST(ReminderRule, APowerActionWithATimeAsksAboutThatTime) {
  struct Case {
    const char* said;
    const char* say;
    const char* call;
  } cases[] = {
      {"اقفل الجهاز بعد ساعة", "متأكد إنك عايز تقفل الجهاز بعد ساعة؟",
       "pending shutdown in 3600000"},
      {"اطفي الكمبيوتر بعد نص ساعه", "متأكد إنك عايز تقفل الجهاز بعد نص ساعة؟",
       "pending shutdown in 1800000"},
      {"يارو اقفل اللابتوب الساعه 11 بالليل", "متأكد إنك عايز تقفل الجهاز الساعة 11 بالليل؟",
       "pending shutdown at 2026 12 17 23 0"},
      {"اعمل ريستارت الساعة 12", "متأكد إنك عايز تعمل ريستارت الساعة 12 الضهر؟",
       "pending restart at 2026 12 17 12 0"},
      {"shutdown in 10 minutes", "متأكد إنك عايز تقفل الجهاز بعد 10 دقايق؟",
       "pending shutdown in 600000"},
      {"restart the computer in an hour", "متأكد إنك عايز تعمل ريستارت بعد ساعة؟",
       "pending restart in 3600000"},
  };
  for (const auto& c : cases) {
    World w;
    const RuledReply r = askWithRule(w.ports, c.said);
    EXPECT_EQ(r.rule, "reminders") << c.said;
    EXPECT_EQ(r.reply.say, c.say) << c.said;
    EXPECT_EQ(r.reply.pending, "p1") << c.said;
    EXPECT_EQ(w.calls, std::vector<std::string>{c.call}) << c.said;
    EXPECT_TRUE(w.intents.empty()) << c.said;
  }
  // A time meant but not understood is no shutdown now.
  World unread;
  EXPECT_EQ(askWithRule(unread.ports, "اقفل الجهاز بعد شويه").reply.say, kReminderUnparsed);
  EXPECT_TRUE(unread.calls.empty());
  // No time: the shutdown and restart rules, as before.
  for (const char* said : {"اقفل الكمبيوتر", "اطفي الكمبيوتر", "ريستارت", "shutdown"}) {
    World w;
    const RuledReply r = askWithRule(w.ports, said);
    EXPECT_NE(r.rule, "reminders") << said;
    ASSERT_EQ(w.calls.size(), 1u) << said;
    EXPECT_EQ(w.calls[0].find("pending "), 0u) << said;
    EXPECT_EQ(w.calls[0].find(' ', 8), std::string::npos) << said;  // no time carried
  }
  // Cancelling the scheduled one goes to the store.
  World cancel;
  EXPECT_EQ(askWithRule(cancel.ports, "الغي الاطفاء").rule, "reminders");
  ASSERT_EQ(cancel.intents.size(), 1u);
  EXPECT_EQ(cancel.intents[0].verb, ReminderVerb::cancel);
  EXPECT_EQ(cancel.intents[0].kind, ReminderKind::shutdown);
}

// What the confirmation carries reads back as the same time; anything else is not a time.
TEST(PowerSchedule, ArgumentRoundTripsAndRejectsOthers) {
  ReminderIntent in;
  in.kind = ReminderKind::restart;
  in.durationMs = 90'000;
  auto back = powerScheduleIntent(ActionKind::restart, powerScheduleArg(in));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, ReminderKind::restart);
  EXPECT_EQ(back->durationMs, 90'000);
  EXPECT_FALSE(back->at);
  in.kind = ReminderKind::shutdown;
  in.at = LocalDateTime{2027, 1, 2, 23, 59, 0};
  back = powerScheduleIntent(ActionKind::shutdown, powerScheduleArg(in));
  ASSERT_TRUE(back && back->at);
  EXPECT_EQ(back->kind, ReminderKind::shutdown);
  EXPECT_EQ(back->at->year, 2027);
  EXPECT_EQ(back->at->day, 2);
  EXPECT_EQ(back->at->hour, 23);
  EXPECT_EQ(back->at->minute, 59);
  for (const char* arg :
       {"", "in", "in -5", "in 0", "in 99999999999999", "in 5 6", "at 2027 13 1 1 1",
        "at 2027 1 1 24 0", "at 2027 1 1", "later", "in 5x"}) {
    EXPECT_FALSE(powerScheduleIntent(ActionKind::shutdown, arg)) << arg;
  }
  EXPECT_FALSE(powerScheduleIntent(ActionKind::url, "in 5000"));
}

// Without the store the ports are refused at start-up rather than the rule passed over.
TEST(ReminderRule, RefusedWithoutTheStore) {
  World w;
  EXPECT_TRUE(checkPorts(w.ports).ok());
  w.ports.reminders.answer = nullptr;
  EXPECT_EQ(missingPorts(w.ports), std::vector<std::string>{"reminders: reminders.answer"});
}

}  // namespace
}  // namespace yaro
