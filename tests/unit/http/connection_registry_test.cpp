// The server's connection bookkeeping on a clock the test moves: who is shut at the cap and
// when each deadline ends a connection. The real sockets are covered by the stress suite.
#include "http/connection_registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace yaro {
namespace {

using Clock = ConnectionRegistry::Clock;
using std::chrono::seconds;

struct Fixture {
  std::vector<ConnectionRegistry::Socket> shut;
  ConnectionRegistry registry;
  Clock::time_point t0 = Clock::now();

  explicit Fixture(std::size_t cap = 3)
      : registry(ConnectionLimits{cap, seconds(10), seconds(60), seconds(10)},
                 [this](ConnectionRegistry::Socket s) { shut.push_back(s); }) {}

  Clock::time_point at(int s) const { return t0 + seconds(s); }
};

TEST(ConnectionRegistry, AtTheCapHeadersInProgressGiveWayFirstThenTheLongestIdle) {
  Fixture f(4);
  const auto a = f.registry.admit(101, f.at(0));
  const auto b = f.registry.admit(102, f.at(1));
  const auto c = f.registry.admit(103, f.at(2));
  const auto d = f.registry.admit(104, f.at(3));
  ASSERT_TRUE(a && b && c && d);
  // a is in a handler; b answered a request at 5 s and idles since; c and d have sent part of
  // their headers (d's first byte came before c's, but c was accepted first).
  f.registry.requestStarted(*a, f.at(3));
  f.registry.busy(*a);
  f.registry.requestStarted(*b, f.at(3));
  f.registry.idle(*b, f.at(5));
  f.registry.requestStarted(*d, f.at(4));
  f.registry.requestStarted(*c, f.at(5));

  // The oldest connection still in its headers goes first, though b has idled longer.
  const auto e = f.registry.admit(105, f.at(6));
  ASSERT_TRUE(e);
  EXPECT_EQ(f.shut, (std::vector<ConnectionRegistry::Socket>{103}));
  EXPECT_EQ(f.registry.open(), 4u);
  const auto g = f.registry.admit(106, f.at(7));
  ASSERT_TRUE(g);
  EXPECT_EQ(f.shut.back(), 104u);

  // No headers in progress: the one idle the longest (b since 5 s, before e and g).
  const auto h = f.registry.admit(107, f.at(8));
  ASSERT_TRUE(h);
  EXPECT_EQ(f.shut.back(), 102u);

  // With the rest busy or with a body on the wire, a newcomer is refused.
  for (const auto id : {*e, *g, *h}) f.registry.requestStarted(id, f.at(8));
  f.registry.busy(*e);
  f.registry.transferring(*g, f.at(8));
  f.registry.busy(*h);
  EXPECT_FALSE(f.registry.admit(108, f.at(8)));
  EXPECT_EQ(f.shut.size(), 3u);

  // A shut connection that leaves frees nothing more; one that ends by itself makes room.
  f.registry.leave(*c);
  EXPECT_FALSE(f.registry.admit(109, f.at(8)));
  f.registry.leave(*a);
  EXPECT_TRUE(f.registry.admit(110, f.at(8)));
  EXPECT_EQ(f.shut.size(), 3u);
}

TEST(ConnectionRegistry, NearTheCapHeadersAreDueSooner) {
  // Cap 8: from 6 open connections on, headers get the shorter deadline.
  ConnectionLimits limits;
  limits.cap = 8;
  std::vector<ConnectionRegistry::Socket> shut;
  ConnectionRegistry registry(limits, [&](ConnectionRegistry::Socket s) { shut.push_back(s); });
  const auto t0 = Clock::now();
  std::vector<ConnectionRegistry::Id> ids;
  ids.reserve(7);
  for (int i = 0; i < 7; ++i) ids.push_back(*registry.admit(200 + i, t0));
  // The first six were admitted below three quarters of the cap: ten seconds for headers; the
  // seventh came at six open and has two.
  EXPECT_EQ(registry.expire(t0), t0 + limits.pressedHeader);
  registry.expire(t0 + limits.pressedHeader);
  EXPECT_EQ(shut, (std::vector<ConnectionRegistry::Socket>{206}));
  // A later request's headers on a kept connection are due as soon while the server is full.
  registry.requestStarted(ids[0], t0);
  registry.idle(ids[0], t0 + seconds(1));
  registry.requestStarted(ids[0], t0 + seconds(3));
  EXPECT_EQ(registry.expire(t0 + seconds(3)), t0 + seconds(3) + limits.pressedHeader);
  // Below the mark again, the usual deadline.
  for (int i = 1; i < 4; ++i) registry.leave(ids[i]);
  registry.idle(ids[0], t0 + seconds(4));
  registry.requestStarted(ids[0], t0 + seconds(5));
  registry.expire(t0 + seconds(5) + limits.pressedHeader);
  EXPECT_EQ(shut.size(), 1u);
}

TEST(ConnectionRegistry, EachRouteRunsAtMostItsShareOfHandlers) {
  ConnectionLimits limits;
  limits.perRoute = 2;
  ConnectionRegistry registry(limits, [](ConnectionRegistry::Socket) {});
  const auto t0 = Clock::now();
  std::vector<ConnectionRegistry::Id> ids;
  ids.reserve(5);
  for (int i = 0; i < 5; ++i) ids.push_back(*registry.admit(300 + i, t0));
  EXPECT_TRUE(registry.enterRoute(ids[0], "/api/tts"));
  EXPECT_TRUE(registry.enterRoute(ids[1], "/api/tts"));
  EXPECT_FALSE(registry.enterRoute(ids[2], "/api/tts"));
  // Other routes are not held up by the full one.
  EXPECT_TRUE(registry.enterRoute(ids[2], "/api/heartbeat"));
  EXPECT_TRUE(registry.enterRoute(ids[3], "/api/ask"));
  // A refused try counted nothing, a handler that ends or a connection that leaves mid-handler
  // gives its place back, and a connection's next request is counted afresh.
  registry.exitRoute(ids[0]);
  EXPECT_TRUE(registry.enterRoute(ids[4], "/api/tts"));
  EXPECT_FALSE(registry.enterRoute(ids[0], "/api/tts"));
  registry.leave(ids[1]);
  EXPECT_TRUE(registry.enterRoute(ids[0], "/api/tts"));
  EXPECT_TRUE(registry.enterRoute(ids[2], "/api/ask"));  // heartbeat ended, ask entered
  EXPECT_FALSE(registry.enterRoute(ids[2], "/api/tts"));
  registry.exitRoute(ids[3]);
  registry.exitRoute(ids[3]);  // twice changes nothing
  EXPECT_FALSE(registry.enterRoute(ids[3], "/api/tts"));
}

TEST(ConnectionRegistry, EachPhaseEndsAtItsOwnDeadline) {
  struct Case {
    const char* name;
    void (*setUp)(Fixture&, ConnectionRegistry::Id);
    int aliveAt;  // seconds after accept: still open
    int shutAt;   // seconds after accept: shut by then
  } cases[] = {
      {"silent since accept", [](Fixture&, ConnectionRegistry::Id) {}, 9, 10},
      // The first request's headers are due ten seconds after accept, not after its first byte.
      {"first request's headers",
       [](Fixture& f, ConnectionRegistry::Id id) { f.registry.requestStarted(id, f.at(8)); }, 9,
       10},
      {"keep-alive after a reply",
       [](Fixture& f, ConnectionRegistry::Id id) {
         f.registry.requestStarted(id, f.at(1));
         f.registry.idle(id, f.at(2));
       },
       61, 62},
      {"a later request's headers",
       [](Fixture& f, ConnectionRegistry::Id id) {
         f.registry.requestStarted(id, f.at(1));
         f.registry.idle(id, f.at(2));
         f.registry.requestStarted(id, f.at(50));
       },
       59, 60},
      {"a body on the wire",
       [](Fixture& f, ConnectionRegistry::Id id) {
         f.registry.requestStarted(id, f.at(1));
         f.registry.busy(id);
         f.registry.transferring(id, f.at(30));
       },
       39, 40},
      {"a handler, however long",
       [](Fixture& f, ConnectionRegistry::Id id) {
         f.registry.requestStarted(id, f.at(1));
         f.registry.busy(id);
       },
       100000, -1},
  };
  for (const auto& c : cases) {
    Fixture f;
    const auto id = f.registry.admit(7, f.at(0));
    ASSERT_TRUE(id) << c.name;
    c.setUp(f, *id);
    const auto next = f.registry.expire(f.at(c.aliveAt));
    EXPECT_TRUE(f.shut.empty()) << c.name;
    if (c.shutAt < 0) {
      EXPECT_EQ(next, Clock::time_point::max()) << c.name;
      continue;
    }
    EXPECT_EQ(next, f.at(c.shutAt)) << c.name;
    f.registry.expire(f.at(c.shutAt));
    EXPECT_EQ(f.shut, (std::vector<ConnectionRegistry::Socket>{7})) << c.name;
    EXPECT_EQ(f.registry.open(), 0u) << c.name;
    // Shut once only, and later phases of the ending connection change nothing.
    f.registry.idle(*id, f.at(c.shutAt));
    f.registry.expire(f.at(c.shutAt + 1000));
    EXPECT_EQ(f.shut.size(), 1u) << c.name;
    f.registry.leave(*id);
    EXPECT_EQ(f.registry.open(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace yaro
