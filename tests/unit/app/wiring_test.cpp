// The program's own wiring (the one main uses), built over a temporary per-user folder with the
// default settings: every rule of the table finds every port member it calls.
#include "app/wiring.h"

#include <gtest/gtest.h>

#include "api/app.h"
#include "core/normalize.h"
#include "core/rules.h"
#include "support/test_env.h"

namespace yaro {
namespace {

struct Wired {
  TempDir data;
  ScopedEnv folder{"LOCALAPPDATA", platform::fromPath(data.path)};
  App app;
  Result<Wiring> wiring = wire(app, Settings{});
};

TEST(Wiring, EveryRuleFindsEveryPortMemberItCalls) {
  Wired w;
  ASSERT_TRUE(w.wiring.ok()) << w.wiring.error();
  EXPECT_FALSE(w.wiring.value().routes.empty());
  for (const Rule& rule : cascadeRules())
    for (const PortNeed& need : rule.needs)
      EXPECT_TRUE(need.set(w.app.ports)) << rule.name << " calls " << need.member;
  EXPECT_EQ(missingPorts(w.app.ports), std::vector<std::string>{});
  EXPECT_EQ(w.app.ports.catalogues.webSearchUrl, Settings{}.webSearchUrl);

  // The music detector's veto reads the catalogues the wiring built.
  EXPECT_FALSE(w.app.ports.music.isMusicRequest(normalize("شغّل الحاسبة")));
  EXPECT_TRUE(w.app.ports.music.isMusicRequest(normalize("شغّل أغنية البحر")));
  EXPECT_EQ(w.app.ports.music.extractMusicQuery(normalize("شغّل أغنية البحر!")), "البحر");
}

// The same wiring with one member of a port taken away is refused, naming the rules that call
// it; nothing is left for a turn to pass over quietly.
TEST(Wiring, AWiringWithAMemberTakenAwayIsRefused) {
  Wired w;
  ASSERT_TRUE(w.wiring.ok()) << w.wiring.error();
  const struct {
    void (*drop)(CascadePorts& ports);
    const char* named;
  } cases[] = {
      {[](CascadePorts& p) { p.desktop.runAction = nullptr; }, "web search: desktop.runAction"},
      {[](CascadePorts& p) { p.catalogues.findFolder = nullptr; }, "open: catalogues.findFolder"},
      {[](CascadePorts& p) { p.clock.zoneOffset = nullptr; }, "time abroad: clock.zoneOffset"},
      {[](CascadePorts& p) { p.places.setHomePlace = nullptr; }, "home place: places.setHomePlace"},
      {[](CascadePorts& p) { p.reminders.answer = nullptr; }, "reminders: reminders.answer"},
      {[](CascadePorts& p) { p.music.embeddable = nullptr; }, "next: music.embeddable"},
      {[](CascadePorts& p) { p.chat.forgetConversation = nullptr; },
       "forget conversation: chat.forgetConversation"},
  };
  for (const auto& c : cases) {
    CascadePorts ports = w.app.ports;
    c.drop(ports);
    const Status checked = checkPorts(ports);
    ASSERT_FALSE(checked.ok()) << c.named;
    EXPECT_NE(checked.error().find(c.named), std::string::npos) << checked.error();
  }
}

}  // namespace
}  // namespace yaro
