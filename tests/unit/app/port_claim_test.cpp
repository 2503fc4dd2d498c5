// Where a start serves and whom it trusts on a port: the range of ports, and the probe against
// loopback stand-ins that answer the heartbeat as a squatter, another user's instance or ours.
#include "app/port_claim.h"

#include <gtest/gtest.h>

#include "http/access_key.h"
#include "http/instance_proof.h"
#include "support/loopback_server.h"

namespace yaro {
namespace {

using testing::httpResponse;
using testing::LoopbackServer;
using testing::SeenRequest;

const std::string kKey = std::string(63, 'c') + "7";
const std::string kOtherKey = std::string(63, 'c') + "8";
constexpr std::chrono::milliseconds kTimeout{3000};

TEST(PortClaim, TheRangeIsTheConfiguredPortAndTheEightAfterIt) {
  struct Case {
    std::string addr;
    std::vector<std::string> expected;
  } cases[] = {
      {"127.0.0.1:8791",
       {"127.0.0.1:8791", "127.0.0.1:8792", "127.0.0.1:8793", "127.0.0.1:8794", "127.0.0.1:8795",
        "127.0.0.1:8796", "127.0.0.1:8797", "127.0.0.1:8798", "127.0.0.1:8799"}},
      {"[::1]:65533", {"[::1]:65533", "[::1]:65534", "[::1]:65535"}},
      {"localhost:65535", {"localhost:65535"}},
  };
  for (const auto& c : cases) EXPECT_EQ(candidateAddrs(c.addr), c.expected) << c.addr;
}

// The address of a stand-in, as a start would name it.
std::string addrOf(const LoopbackServer& server) { return server.origin().substr(7); }

// The challenge a heartbeat request carried.
std::string challengeOf(const SeenRequest& r) {
  const std::string mark = std::string(kChallengeParam) + "=";
  const std::size_t at = r.target.find(mark);
  return at == std::string::npos ? "" : r.target.substr(at + mark.size());
}

TEST(PortClaim, OnlyAServerProvingOurKeyIsOursAndNoneIsSentTheKey) {
  // Each stand-in answers the heartbeat as a kind of holder would; `addrFor` is the address
  // whose proof it gives (its own, unless it relays one made for another port).
  struct Case {
    const char* what;
    std::function<std::string(const SeenRequest&, const std::string& addr)> answer;
    PortHolder expected;
  } cases[] = {
      {"our instance",
       [](const SeenRequest& r, const std::string& addr) {
         return httpResponse(200, "{\"ok\":true,\"proof\":\"" +
                                      instanceProof(kKey, addr, challengeOf(r)).value() + "\"}");
       },
       PortHolder::ours},
      {"another user's instance",
       [](const SeenRequest& r, const std::string& addr) {
         return httpResponse(200, "{\"ok\":true,\"proof\":\"" +
                                      instanceProof(kOtherKey, addr, challengeOf(r)).value() +
                                      "\"}");
       },
       PortHolder::foreign},
      {"our instance's proof relayed from another port",
       [](const SeenRequest& r, const std::string&) {
         return httpResponse(200, "{\"ok\":true,\"proof\":\"" +
                                      instanceProof(kKey, "127.0.0.1:1", challengeOf(r)).value() +
                                      "\"}");
       },
       PortHolder::foreign},
      {"a squatter that says ok",
       [](const SeenRequest&, const std::string&) { return httpResponse(200, "{\"ok\":true}\n"); },
       PortHolder::foreign},
      {"a squatter with a made-up proof",
       [](const SeenRequest&, const std::string&) {
         return httpResponse(200, "{\"ok\":true,\"proof\":\"" + std::string(64, '0') + "\"}");
       },
       PortHolder::foreign},
      {"an instance that is quitting",
       [](const SeenRequest&, const std::string&) { return httpResponse(503, "quitting\n"); },
       PortHolder::silent},
  };
  for (const auto& c : cases) {
    std::string addr;
    LoopbackServer server([&](const SeenRequest& r) { return c.answer(r, addr); });
    addr = addrOf(server);
    EXPECT_EQ(whoServes(addr, kKey, kTimeout), c.expected) << c.what;
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u) << c.what;
    EXPECT_EQ(seen[0].target.rfind("/api/heartbeat?challenge=", 0), 0u) << c.what;
    EXPECT_TRUE(isHexText(challengeOf(seen[0]), kChallengeBytes * 2)) << seen[0].target;
    for (const auto& [name, value] : seen[0].headers)
      EXPECT_EQ(value.find(kKey), std::string::npos) << c.what << ": " << name;
  }
  // Without a key file nothing is ours, and a port nobody listens on is silent.
  std::string addr;
  {
    LoopbackServer server([&](const SeenRequest& r) {
      return httpResponse(200, "{\"ok\":true,\"proof\":\"" +
                                   instanceProof(kKey, addr, challengeOf(r)).value() + "\"}");
    });
    addr = addrOf(server);
    EXPECT_EQ(whoServes(addr, "", kTimeout), PortHolder::foreign);
    // Each probe sends a fresh challenge.
    EXPECT_EQ(whoServes(addr, kKey, kTimeout), PortHolder::ours);
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(challengeOf(seen[0]), challengeOf(seen[1]));
  }
  EXPECT_EQ(whoServes(addr, kKey, kTimeout), PortHolder::silent);
}

TEST(PortClaim, ACodeIsTakenOnlyAsHexText) {
  struct Case {
    std::string body;
    std::string code;
  } cases[] = {
      {"{\"code\":\"" + std::string(32, 'a') + "\"}", std::string(32, 'a')},
      {"{\"code\":\"" + std::string(31, 'a') + "\"}", ""},
      {"{\"code\":\"" + std::string(31, 'a') + "\\\"\"}", ""},
      {"{\"code\":\" --load-extension=x " + std::string(12, 'a') + "\"}", ""},
      {"{\"code\":1}", ""},
      {"not json", ""},
  };
  for (const auto& c : cases) {
    LoopbackServer server([&](const SeenRequest&) { return httpResponse(200, c.body); });
    EXPECT_EQ(codeFromInstance(addrOf(server), kKey, kTimeout), c.code) << c.body;
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/api/launch");
    EXPECT_EQ(seen[0].header(kKeyHeader), kKey);
  }
}

}  // namespace
}  // namespace yaro
