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

TEST(ConnectionRegistry, AtTheCapTheLongestIdleGivesWayAndBusyOnesNever) {
  Fixture f(3);
  const auto a = f.registry.admit(101, f.at(0));
  const auto b = f.registry.admit(102, f.at(1));
  const auto c = f.registry.admit(103, f.at(2));
  ASSERT_TRUE(a && b && c);
  // a is in a handler; b answered a request at 5 s and idles since; c still says nothing.
  f.registry.requestStarted(*a, f.at(3));
  f.registry.busy(*a);
  f.registry.requestStarted(*b, f.at(3));
  f.registry.idle(*b, f.at(5));

  const auto d = f.registry.admit(104, f.at(6));
  ASSERT_TRUE(d);
  EXPECT_EQ(f.shut, (std::vector<ConnectionRegistry::Socket>{103}));  // idle since 2 s
  EXPECT_EQ(f.registry.open(), 3u);

  const auto e = f.registry.admit(105, f.at(7));
  ASSERT_TRUE(e);
  EXPECT_EQ(f.shut.back(), 102u);  // idle since 5 s, before d (6 s)

  // d and e start requests: nobody is idle any more, so a newcomer is refused.
  f.registry.requestStarted(*d, f.at(8));
  f.registry.requestStarted(*e, f.at(8));
  EXPECT_FALSE(f.registry.admit(106, f.at(8)));
  EXPECT_EQ(f.shut.size(), 2u);

  // A shut connection that leaves frees nothing more; one that ends by itself makes room.
  f.registry.leave(*c);
  EXPECT_FALSE(f.registry.admit(107, f.at(8)));
  f.registry.leave(*a);
  EXPECT_TRUE(f.registry.admit(108, f.at(8)));
  EXPECT_EQ(f.shut.size(), 2u);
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
