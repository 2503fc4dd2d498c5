#include "api/confirm_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace yaro {
namespace {

constexpr const char* kExpired = "الطلب ده انتهت صلاحيته، قولّي تاني.";
constexpr const char* kCancelled = "تمام، لغيت الموضوع.";
constexpr const char* kBad = "حصل خطأ بسيط.";

std::tm at(int h, int m, int s) {
  std::tm t{};
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  return t;
}

struct Runs {
  std::mutex mu;
  std::vector<std::string> calls;
  ActionRunner runner() {
    return [this](const Action& a) {
      std::lock_guard<std::mutex> lock(mu);
      const std::string kind(actionName(a.kind));
      calls.push_back(kind + "|" + a.arg);
      return "ran " + kind;
    };
  }
};

TEST(Pending, IdsCarryTheLocalTimeAndTheSequence) {
  App app;
  const auto now = Clock::now();
  EXPECT_EQ(addPendingAt(app, ActionKind::shutdown, "", "q", at(0, 0, 59), now), "p000059-1");
  EXPECT_EQ(addPendingAt(app, ActionKind::restart, "", "q", at(23, 5, 1), now), "p230501-2");
  EXPECT_EQ(addPendingAt(app, ActionKind::shutdown, "", "q", at(21, 7, 5), now), "p210705-3");
  // The same second twice still gives distinct ids.
  EXPECT_EQ(addPendingAt(app, ActionKind::shutdown, "", "q", at(21, 7, 5), now), "p210705-4");
  EXPECT_EQ(app.pending.size(), 4u);
  const auto& e = *app.pending.at("p230501-2");
  EXPECT_EQ(e.id, "p230501-2");
  EXPECT_EQ(e.kind, ActionKind::restart);
  EXPECT_EQ(e.say, "q");
  EXPECT_EQ(e.until, now + std::chrono::seconds(90));
  // The real clock gives the same form.
  const std::string id = addPending(app, ActionKind::shutdown, "", "q");
  ASSERT_EQ(id.size(), std::string("p000000-5").size());
  EXPECT_EQ(id[0], 'p');
  EXPECT_EQ(id.substr(7), "-5");
}

TEST(Pending, ConfirmationsWithinNinetySecondsInclusiveRunTheAction) {
  App app;
  Runs runs;
  const auto t0 = Clock::now();
  const std::string a = addPendingAt(app, ActionKind::shutdown, "", "q", at(1, 2, 3), t0);
  const std::string b = addPendingAt(app, ActionKind::restart, "x", "q", at(1, 2, 3), t0);
  const std::string c = addPendingAt(app, ActionKind::shutdown, "", "q", at(1, 2, 3), t0);
  const std::string d = addPendingAt(app, ActionKind::shutdown, "", "q", at(1, 2, 3), t0);

  auto r = confirmPending(app, a, true, t0 + std::chrono::seconds(90), runs.runner());
  EXPECT_TRUE(r.done);
  EXPECT_EQ(r.say, "ran shutdown");
  // Once answered, an id is gone.
  r = confirmPending(app, a, true, t0, runs.runner());
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.say, kExpired);

  r = confirmPending(app, b, true, t0 + std::chrono::seconds(90) + std::chrono::nanoseconds(1),
                     runs.runner());
  EXPECT_EQ(r.say, kExpired);
  EXPECT_FALSE(r.done);
  EXPECT_EQ(app.pending.count(b), 0u);  // expired entries are removed when named

  r = confirmPending(app, c, false, t0, runs.runner());
  EXPECT_EQ(r.say, kCancelled);
  EXPECT_FALSE(r.done);
  EXPECT_EQ(confirmPending(app, c, true, t0, runs.runner()).say, kExpired);

  EXPECT_EQ(confirmPending(app, "", true, t0, runs.runner()).say, kExpired);
  EXPECT_EQ(confirmPending(app, "p010203-99", true, t0, runs.runner()).say, kExpired);

  EXPECT_EQ(runs.calls, std::vector<std::string>{"shutdown|"});
  // Never answered: still stored, hours later still expired when named.
  EXPECT_EQ(app.pending.count(d), 1u);
  EXPECT_EQ(confirmPending(app, d, true, t0 + std::chrono::hours(5), runs.runner()).say, kExpired);
  EXPECT_TRUE(app.pending.empty());
}

TEST(Pending, AddingRemovesEntriesPastTheirLifetime) {
  App app;
  Runs runs;
  const auto t0 = Clock::now();
  const auto s = [](int n) { return std::chrono::seconds(n); };
  const std::string a = addPendingAt(app, ActionKind::shutdown, "", "q", at(1, 0, 0), t0);
  const std::string b = addPendingAt(app, ActionKind::shutdown, "", "q", at(1, 0, 0), t0 + s(10));
  const std::string answered =
      addPendingAt(app, ActionKind::restart, "", "q", at(1, 0, 0), t0 + s(20));
  EXPECT_EQ(confirmPending(app, answered, false, t0 + s(21), runs.runner()).say, kCancelled);
  // Exactly at the end of a's lifetime it may still be confirmed: nothing goes.
  addPendingAt(app, ActionKind::shutdown, "", "q", at(1, 0, 0), t0 + s(90));
  EXPECT_EQ(app.pending.size(), 3u);
  // Just past it, a goes; b stays.
  const std::string c = addPendingAt(app, ActionKind::shutdown, "", "q", at(1, 0, 0),
                                     t0 + s(90) + std::chrono::nanoseconds(1));
  EXPECT_EQ(app.pending.count(a), 0u);
  EXPECT_EQ(app.pending.count(b), 1u);
  EXPECT_EQ(app.pending.size(), 3u);
  // Long after, only the new entry is left, and a swept id still gets the expired sentence.
  const std::string d =
      addPendingAt(app, ActionKind::shutdown, "", "q", at(2, 0, 0), t0 + std::chrono::hours(1));
  EXPECT_EQ(app.pending.size(), 1u);
  EXPECT_EQ(app.pending.count(d), 1u);
  EXPECT_EQ(app.pendingExpiry.size(), 1u);
  for (const auto& id : {a, b, c})
    EXPECT_EQ(confirmPending(app, id, true, t0 + std::chrono::hours(1), runs.runner()).say,
              kExpired);
  EXPECT_TRUE(runs.calls.empty());
  EXPECT_TRUE(confirmPending(app, d, true, t0 + std::chrono::hours(1), runs.runner()).done);
}

TEST(Pending, UnansweredQuestionsStayBoundedByOneLifetime) {
  App app;
  const auto t0 = Clock::now();
  // One question a second for an hour: never more than 91 entries at once.
  std::size_t most = 0;
  for (int i = 0; i < 3600; ++i) {
    addPendingAt(app, ActionKind::shutdown, "", "q", at(0, 0, 0), t0 + std::chrono::seconds(i));
    most = std::max(most, app.pending.size());
  }
  EXPECT_EQ(most, 91u);
  EXPECT_EQ(app.pending.size(), 91u);
  EXPECT_EQ(app.pendingExpiry.size(), 91u);
}

TEST(Pending, ConcurrentConfirmationsOfOneIdRunItOnce) {
  App app;
  Runs runs;
  const std::string id = addPending(app, ActionKind::restart, "", "q");
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  threads.reserve(8);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      if (confirmPending(app, id, true, Clock::now(), runs.runner()).done) ++done;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(done.load(), 1);
  EXPECT_EQ(runs.calls.size(), 1u);
}

TEST(Pending, TheActionRunsOutsideTheLock) {
  App app;
  const std::string id = addPending(app, ActionKind::shutdown, "", "q");
  bool lockFree = false;
  confirmPending(app, id, true, Clock::now(), [&](const Action&) {
    lockFree = app.mu.try_lock();
    if (lockFree) app.mu.unlock();
    return std::string("ok");
  });
  EXPECT_TRUE(lockFree);
}

Reply confirm(App& app, const std::string& body) {
  Request req;
  req.readBody = [body](std::size_t limit) { return body.substr(0, limit); };
  Reply reply;
  handleConfirm(app, req, reply);
  return reply;
}

std::string sayJSON(const std::string& say) { return "{\"say\":\"" + say + "\"}\n"; }

TEST(ConfirmEndpoint, EveryAnswerOfTheFailureTable) {
  App app;
  Runs runs;
  app.ports.desktop.runAction = runs.runner();
  const std::string id = addPending(app, ActionKind::shutdown, "", "q");

  struct Case {
    std::string body, reply;
  };
  const std::vector<Case> bad = {
      {"", sayJSON(kBad)},
      {"not json", sayJSON(kBad)},
      {R"({"id":")" + id + R"(","yes":"true"})", sayJSON(kBad)},
      {R"({"id":")" + id + R"(","yes":1})", sayJSON(kBad)},
      {R"({"id":5,"yes":true})", sayJSON(kBad)},
      {"[]", sayJSON(kBad)},
      {R"({"id":")" + id + R"(","yes":true} x)", sayJSON(kBad)},
  };
  for (const auto& c : bad) {
    const Reply r = confirm(app, c.body);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, c.reply) << c.body;
  }
  EXPECT_EQ(app.pending.count(id), 1u);  // undecodable answers leave the entry alone
  EXPECT_TRUE(runs.calls.empty());

  // Member names in any case; the carried-out reply has "done" first.
  Reply r = confirm(app, R"({"ID":")" + id + R"(","Yes":true})");
  EXPECT_EQ(r.body, "{\"done\":true,\"say\":\"ran shutdown\"}\n");
  EXPECT_EQ(confirm(app, R"({"id":")" + id + R"(","yes":true})").body, sayJSON(kExpired));

  const std::string other = addPending(app, ActionKind::restart, "", "q");
  EXPECT_EQ(confirm(app, R"({"id":")" + other + R"("})").body, sayJSON(kCancelled));
  EXPECT_EQ(confirm(app, "null").body, sayJSON(kExpired));
  EXPECT_EQ(confirm(app, "{}").body, sayJSON(kExpired));
  EXPECT_EQ(runs.calls, std::vector<std::string>{"shutdown|"});
}

}  // namespace
}  // namespace yaro
