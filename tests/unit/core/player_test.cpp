#include "core/player.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "core/cascade.h"
#include "core/conversation.h"
#include "core/music.h"
#include "core/phrases.h"
#include "core/rules.h"
#include "support/stand_in_ports.h"

namespace yaro {
namespace {

// The real music detection over a search that finds `count` videos; the ids in `blocked`
// may not be embedded. Every probe and search is recorded.
struct Player {
  std::size_t count = 6;
  std::set<std::string> blocked;
  std::mutex mu;
  std::vector<std::string> probed;
  std::vector<std::string> searched;
  PlayerQueue queue;
  int forgotten = 0;

  static std::string id(std::size_t i) { return "vid" + std::to_string(i) + "xxxxxxx"; }

  CascadePorts ports() {
    CascadePorts ports = standInPorts(queue);
    ports.music.searchYouTube = [this](const std::string& q) {
      std::lock_guard<std::mutex> lock(mu);
      searched.push_back(q);
      std::vector<Video> found;
      for (std::size_t i = 0; i < count; ++i)
        found.push_back({id(i), "title " + std::to_string(i), "1:00", "t"});
      return success(found);
    };
    ports.music.embeddable = [this](const std::string& vid) {
      std::lock_guard<std::mutex> lock(mu);
      probed.push_back(vid);
      return blocked.count(vid) == 0;
    };
    ports.chat.llmReply = [](const std::string&) { return success(std::string("llm")); };
    ports.chat.forgetConversation = [this] { ++forgotten; };
    // The real detection, with no catalogue to veto a request.
    ports.music.isMusicRequest = [](const std::string& n) { return isMusicRequest(n, {}); };
    ports.music.extractMusicQuery = extractMusicQuery;
    return ports;
  }

  std::set<std::string> takeProbes() {
    std::lock_guard<std::mutex> lock(mu);
    std::set<std::string> out(probed.begin(), probed.end());
    probed.clear();
    return out;
  }
};

TEST(PlayerState, OnlyTheTwoWordsNameAPlayer) {
  EXPECT_EQ(parsePlayerState("playing"), PlayerState::playing);
  EXPECT_EQ(parsePlayerState("paused"), PlayerState::paused);
  for (const char* other : {"", "Playing", "stopped", "playing ", "none"})
    EXPECT_EQ(parsePlayerState(other), PlayerState::none) << other;
}

// The player's words, said with a video open and without one.
TEST(PlayerRules, FireOnlyWithAPlayerAndOtherwiseGoWhereTheyWent) {
  const auto none = PlayerState::none, playing = PlayerState::playing, paused = PlayerState::paused;
  struct Case {
    const char* utterance;
    PlayerState player;
    const char* rule;
    std::string say;
    const char* member;  // the reply's "player"
  } cases[] = {
      {"وقف الأغنية شوية", playing, "pause", phrases::kSayPaused, "pause"},
      {"وقف الأغنية شوية", none, "stop music", phrases::kSayStopMusic, ""},
      {"وقف مؤقت", playing, "pause", phrases::kSayPaused, "pause"},
      {"وقف مؤقت", paused, "pause", phrases::kSayPaused, "pause"},
      {"وقف مؤقت", none, "fallback", "llm", ""},
      {"Pause", playing, "pause", phrases::kSayPaused, "pause"},
      {"pause", none, "fallback", "llm", ""},
      {"كمل الأغنية", paused, "resume", phrases::kSayResumed, "resume"},
      {"كمل الأغنية", none, "music", "بشغّل title 0.", ""},
      {"كمل", paused, "resume", phrases::kSayResumed, "resume"},
      {"كمل", none, "fallback", "llm", ""},
      {"resume", playing, "resume", phrases::kSayResumed, "resume"},
      {"resume", none, "fallback", "llm", ""},
      // with no music search yet, the list is empty
      {"اللي بعدها", playing, "next", phrases::kSayQueueEnd, ""},
      {"اللي بعدها", none, "fallback", "llm", ""},
      {"الأغنية اللي بعدها", playing, "next", phrases::kSayQueueEnd, ""},
      {"الأغنية اللي بعدها", none, "music", "بشغّل title 0.", ""},
      {"next", paused, "next", phrases::kSayQueueEnd, ""},
      {"next", none, "fallback", "llm", ""},
      {"اللي قبلها", playing, "previous", phrases::kSayQueueEnd, ""},
      {"اللي قبلها", none, "fallback", "llm", ""},
      {"previous", playing, "previous", phrases::kSayQueueEnd, ""},
      {"previous", none, "fallback", "llm", ""},
      // stopping stays stopping with a player open
      {"وقف الأغنية", playing, "stop music", phrases::kSayStopMusic, ""},
      // Latin words are whole words
      {"nextcloud", playing, "fallback", "llm", ""},
      {"unpause", playing, "fallback", "llm", ""},
  };
  for (const auto& c : cases) {
    Player p;
    const CascadePorts ports = p.ports();
    const RuledReply r = askWithRule(ports, c.utterance, c.player);
    EXPECT_EQ(r.rule, c.rule) << c.utterance;
    EXPECT_EQ(r.reply.say, c.say) << c.utterance;
    EXPECT_EQ(r.reply.player, c.member) << c.utterance;
    EXPECT_EQ(r.reply.stop, std::string_view(c.rule) == "stop music") << c.utterance;
    // the page's player member never reaches anything but these rules
    EXPECT_EQ(ask(ports, c.utterance, c.player).say, c.say) << c.utterance;
  }
}

TEST(PlayerRules, NextAndPreviousStepThroughTheLastSearchToItsEnds) {
  Player p;
  p.blocked = {Player::id(2)};
  const CascadePorts ports = p.ports();
  const AskResponse first = ask(ports, "شغل اغنيه البحر");
  ASSERT_TRUE(first.video);
  EXPECT_EQ(first.video->id, Player::id(0));
  p.takeProbes();

  // [utterance, the id played ("" for the end of the list), the ids probed]
  struct Step {
    const char* utterance;
    std::string played;
    std::set<std::string> probed;
  } steps[] = {
      {"previous", "", {}},  // the first result has nothing before it
      {"اللي بعدها", Player::id(1), {Player::id(1), Player::id(2), Player::id(3), Player::id(4)}},
      // the next one may not be embedded: the one after it plays
      {"next", Player::id(3), {Player::id(2), Player::id(3), Player::id(4), Player::id(5)}},
      {"next", Player::id(4), {Player::id(4), Player::id(5)}},
      {"next", Player::id(5), {Player::id(5)}},
      {"next", "", {}},
      {"اللي قبلها", Player::id(4), {Player::id(4), Player::id(3), Player::id(2), Player::id(1)}},
      {"previous", Player::id(3), {Player::id(3), Player::id(2), Player::id(1), Player::id(0)}},
      {"previous", Player::id(1), {Player::id(2), Player::id(1), Player::id(0)}},
      {"previous", Player::id(0), {Player::id(0)}},
      {"previous", "", {}},
  };
  for (const auto& s : steps) {
    const AskResponse r = ask(ports, s.utterance, PlayerState::playing);
    if (s.played.empty()) {
      EXPECT_EQ(r.say, phrases::kSayQueueEnd) << s.utterance;
      EXPECT_FALSE(r.video) << s.utterance;
    } else {
      ASSERT_TRUE(r.video) << s.utterance << " " << s.played;
      EXPECT_EQ(r.video->id, s.played);
      EXPECT_EQ(r.say, "بشغّل " + r.video->title + ".");
      EXPECT_EQ(r.state, "");
      // the chips stay those of the search's head
      EXPECT_EQ(r.chips, (std::vector<std::string>{"title 0", "title 1", "title 2"}));
    }
    EXPECT_EQ(p.takeProbes(), s.probed) << s.utterance << " " << s.played;
  }
  EXPECT_EQ(p.searched, std::vector<std::string>{"البحر"}) << "stepping never searches again";

  // A new search starts a new list at its own choice.
  ask(ports, "شغل اغنيه الموج");
  EXPECT_EQ(ask(ports, "next", PlayerState::playing).video->id, Player::id(1));
}

TEST(PlayerRules, AgainPlaysTheOpenSongFromItsStartWithoutSearching) {
  Player p;
  const CascadePorts ports = p.ports();
  // Before any search of this run (the page's video is older): asked for, never searched.
  EXPECT_EQ(ask(ports, "شغلها تاني", PlayerState::playing).say, phrases::kSayAgainUnknown);
  ask(ports, "شغل اغنيه البحر");
  ask(ports, "next", PlayerState::playing);
  p.takeProbes();
  for (const char* said : {"شغلها تاني", "عيد الاغنيه من الاول", "play it again"}) {
    const AskResponse r = ask(ports, said, PlayerState::paused);
    ASSERT_TRUE(r.video) << said;
    EXPECT_EQ(r.video->id, Player::id(1)) << said;
    EXPECT_TRUE(p.takeProbes().empty()) << said;
  }
  EXPECT_EQ(p.searched, std::vector<std::string>{"البحر"});
  // With nothing open the words are not the player's.
  EXPECT_NE(askWithRule(ports, "شغلها تاني", PlayerState::none).rule, "again");
}

TEST(PlayerRules, NoEmbeddableNeighbourPlaysTheNextOneAnyway) {
  Player p;
  p.blocked = {Player::id(1), Player::id(2), Player::id(3), Player::id(4), Player::id(5)};
  const CascadePorts ports = p.ports();
  ask(ports, "شغل اغنيه البحر");
  EXPECT_EQ(ask(ports, "next", PlayerState::playing).video->id, Player::id(1));
  EXPECT_EQ(ask(ports, "next", PlayerState::playing).video->id, Player::id(2));
}

TEST(ForgetConversation, EveryPhraseClearsWithOrWithoutAPlayer) {
  for (const char* said :
       {"انسى اللي فات", "ابدأ من جديد", "New conversation please", "طيب انسى اللي فات يا يارو"}) {
    for (const auto player : {PlayerState::none, PlayerState::playing}) {
      Player p;
      const RuledReply r = askWithRule(p.ports(), said, player);
      EXPECT_EQ(r.rule, "forget conversation") << said;
      EXPECT_EQ(r.reply.say, "تمام، بدأنا من جديد.") << said;
      EXPECT_EQ(r.reply.state, "done");
      EXPECT_EQ(p.forgotten, 1) << said;
    }
  }
}

}  // namespace
}  // namespace yaro
