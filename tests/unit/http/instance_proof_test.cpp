// The proof a running instance gives a start: the platform's HMAC against published vectors,
// what changes the proof, and the heartbeat that answers with it.
#include "http/instance_proof.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "api/app.h"
#include "api/routes.h"
#include "http/access_key.h"
#include "http/server.h"
#include "platform/hmac.h"

namespace yaro {
namespace {

const std::string kKey = std::string(63, 'a') + "1";
const std::string kAddr = "127.0.0.1:8791";
const std::string kChallenge = "0123456789abcdef0123456789abcdef";

TEST(Hmac, MatchesThePublishedVectors) {
  // RFC 4231, test cases 1, 2 and 6 (a key longer than the block).
  struct Case {
    std::string key, data, mac;
  } cases[] = {
      {std::string(20, '\x0b'), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const auto& c : cases) {
    const auto mac = platform::hmacSha256(c.key, c.data);
    ASSERT_TRUE(mac.ok()) << mac.error();
    EXPECT_EQ(hexText(mac.value()), c.mac) << c.data;
  }
}

TEST(InstanceProof, OnlyTheSameKeyAddressAndChallengeProve) {
  const auto proof = instanceProof(kKey, kAddr, kChallenge);
  ASSERT_TRUE(proof.ok()) << proof.error();
  EXPECT_TRUE(isHexText(proof.value(), 64));
  EXPECT_EQ(proof.value().find(kKey), std::string::npos);
  EXPECT_TRUE(provesInstance(kKey, kAddr, kChallenge, proof.value()));
  std::string otherKey = kKey;
  otherKey.back() = '2';
  struct Case {
    const char* what;
    std::string key, addr, challenge, proof;
  } refused[] = {
      {"another key (another user, or the last run)", otherKey, kAddr, kChallenge, proof.value()},
      {"relayed from another port", kKey, "127.0.0.1:8792", kChallenge, proof.value()},
      {"an old answer to another challenge", kKey, kAddr, std::string(32, 'f'), proof.value()},
      {"no key file", "", kAddr, kChallenge, proof.value()},
      {"no proof", kKey, kAddr, kChallenge, ""},
      {"the proof cut", kKey, kAddr, kChallenge, proof.value().substr(1)},
      {"the key itself", kKey, kAddr, kChallenge, kKey},
  };
  for (const auto& c : refused)
    EXPECT_FALSE(provesInstance(c.key, c.addr, c.challenge, c.proof)) << c.what;
  // Only a challenge of 32 hex digits is answered.
  for (const std::string& bad : {std::string(), std::string(31, 'a'), std::string(33, 'a'),
                                 std::string(32, 'g'), kChallenge + "\n"})
    EXPECT_FALSE(instanceProof(kKey, kAddr, bad).ok()) << bad;
}

Reply heartbeat(App& app, const std::string& query) {
  Request r;
  r.method = "GET";
  r.path = "/api/heartbeat";
  r.target = r.path + (query.empty() ? "" : "?" + query);
  r.query = query;
  r.readBody = [](std::size_t) { return std::string(); };
  Reply reply;
  dispatch(app, buildRoutes(app), kAddr, r, reply);
  return reply;
}

TEST(InstanceProof, TheHeartbeatAnswersAChallengeWithoutTheKey) {
  App app;
  app.accessKey = kKey;
  app.listenAddr = kAddr;
  EXPECT_EQ(heartbeat(app, "").body, "{\"ok\":true}\n");
  EXPECT_EQ(heartbeat(app, "challenge=xyz").body, "{\"ok\":true}\n");
  const Reply asked = heartbeat(app, "challenge=" + kChallenge);
  ASSERT_EQ(asked.status, 200);
  const auto doc = nlohmann::json::parse(asked.body);
  EXPECT_EQ(doc["ok"], true);
  EXPECT_TRUE(provesInstance(kKey, kAddr, kChallenge, doc["proof"].get<std::string>()));
  EXPECT_EQ(asked.body.find(kKey), std::string::npos);
  // From the moment a quit is asked for, no start is handed to this instance.
  app.quitting = true;
  for (const auto& query : {std::string(), "challenge=" + kChallenge}) {
    const Reply quitting = heartbeat(app, query);
    EXPECT_EQ(quitting.status, 503);
    EXPECT_EQ(quitting.body.find("proof"), std::string::npos);
  }
}

}  // namespace
}  // namespace yaro
