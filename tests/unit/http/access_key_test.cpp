// The access key, the launch codes and the method rule, through dispatch as the server runs it.
#include "http/access_key.h"

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <filesystem>
#include <fstream>
#include <set>

#include "api/app.h"
#include "api/routes.h"
#include "app/local_client.h"
#include "http/server.h"
#include "platform/platform.h"
#include "support/test_env.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace yaro {
namespace {

const std::string kAddr = "127.0.0.1:8791";
const std::string kGood = std::string(63, '0') + "1";
const std::string kWrong = std::string(63, '0') + "2";  // differs in the last byte only

Request request(const std::string& method, const std::string& target,
                std::vector<std::pair<std::string, std::string>> headers = {}) {
  Request r;
  r.method = method;
  r.target = target;
  const std::size_t q = target.find('?');
  r.path = target.substr(0, q);
  if (q != std::string::npos) r.query = target.substr(q + 1);
  r.headers = std::move(headers);
  r.readBody = [](std::size_t) { return std::string(); };
  return r;
}

Reply run(App& app, const Request& r) {
  Reply reply;
  dispatch(app, buildRoutes(app), kAddr, r, reply);
  return reply;
}

TEST(AccessKey, SameSecretOnlyForTheWholeEqualText) {
  struct Case {
    std::string expected, given;
    bool same;
  } cases[] = {
      {kGood, kGood, true},
      {kGood, kWrong, false},
      {kGood, kGood.substr(1), false},
      {kGood, kGood + "0", false},
      {kGood, "", false},
      {"", "", false},  // no key yet: nothing matches
  };
  for (const auto& c : cases) EXPECT_EQ(sameSecret(c.expected, c.given), c.same) << c.given;
}

TEST(AccessKey, TheKeyAsHeaderOrAWindowTokenAsCookieLetsIn) {
  AccessGate gate;
  gate.accessKey = kGood;
  const auto token = gate.windowTokens.issue();
  ASSERT_TRUE(token.ok());
  const std::string& t = token.value();
  ASSERT_TRUE(isHexText(t, 64));
  std::string otherToken = t;
  otherToken[0] = t[0] == '0' ? '1' : '0';
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    bool admitted;
  } cases[] = {
      {{}, false},
      {{{"X-Yaro-Key", kGood}}, true},
      {{{"x-yaro-key", kGood}}, true},
      {{{"X-Yaro-Key", kWrong}}, false},
      {{{"X-Yaro-Key", ""}}, false},
      {{{"Cookie", "yaro_window=" + t}}, true},
      {{{"cookie", "a=1; yaro_window=" + t + "; b=2"}}, true},
      {{{"Cookie", "yaro_window=" + otherToken + ";yaro_window=" + t}}, true},  // an older one
      {{{"Cookie", "yaro_window=" + otherToken}}, false},
      {{{"Cookie", "a=1"}, {"Cookie", "yaro_window=" + t}}, true},
      // The key is never a cookie: a browser would hand it to every port of the host.
      {{{"Cookie", "yaro_key=" + kGood}}, false},
      {{{"Cookie", "yaro_window=" + kGood}}, false},
      // A token is no key.
      {{{"X-Yaro-Key", t}}, false},
      {{{"Cookie", "other=" + t}}, false},
      {{{"X-Yaro-Cookie", "yaro_window=" + t}}, false},
      {{{"Authorization", "Bearer " + kGood}}, false},
  };
  for (const auto& c : cases) {
    const Request r = request("GET", "/api/info", c.headers);
    EXPECT_EQ(admitted(gate, r), c.admitted)
        << (c.headers.empty() ? "none" : c.headers[0].first + ": " + c.headers[0].second);
  }
  // A revoked token lets nothing in; the key and the other windows keep working.
  const auto second = gate.windowTokens.issue();
  ASSERT_TRUE(second.ok());
  gate.windowTokens.revoke(t);
  EXPECT_FALSE(admitted(gate, request("GET", "/api/info", {{"Cookie", "yaro_window=" + t}})));
  EXPECT_TRUE(
      admitted(gate, request("GET", "/api/info", {{"Cookie", "yaro_window=" + second.value()}})));
  EXPECT_TRUE(admitted(gate, request("GET", "/api/info", {{"X-Yaro-Key", kGood}})));
  // Tokens of another run (another gate) are worthless here.
  AccessGate nextRun;
  nextRun.accessKey = kWrong;
  EXPECT_FALSE(admitted(
      nextRun, request("GET", "/api/info", {{"Cookie", "yaro_window=" + second.value()}})));
}

TEST(AccessKey, WindowTokensAreBoundedOldestOut) {
  WindowTokens tokens;
  std::vector<std::string> issued;
  for (std::size_t i = 0; i < kMaxWindowTokens + 2; ++i) issued.push_back(tokens.issue().value());
  EXPECT_FALSE(tokens.admits(issued[0]));
  EXPECT_FALSE(tokens.admits(issued[1]));
  for (std::size_t i = 2; i < issued.size(); ++i) EXPECT_TRUE(tokens.admits(issued[i])) << i;
  EXPECT_FALSE(tokens.admits(""));
}

TEST(AccessKey, EveryApiRouteButTheHeartbeatNeedsIt) {
  App app;
  app.accessKey = kGood;
  std::set<std::string> paths = {"/api/nope", "/api/heartbeat/"};
  for (const auto& route : buildRoutes(app)) paths.insert(route.path);
  for (const auto& path : paths) {
    for (const auto& headers : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {},
             {{"X-Yaro-Key", kWrong}},
             {{"Cookie", "yaro_key=" + kGood}},
             {{"Cookie", "yaro_window=" + kGood}}}) {
      const Reply reply = run(app, request("PUT", path, headers));
      if (path == "/api/heartbeat") {
        EXPECT_EQ(reply.status, 200) << path;
        continue;
      }
      EXPECT_EQ(reply.status, 401) << path;
      EXPECT_EQ(reply.body, "unauthorized\n") << path;
      EXPECT_EQ(reply.get("Content-Type"), "text/plain; charset=utf-8");
      EXPECT_EQ(reply.get("Cache-Control"), "no-store");
    }
  }
  // The cross-site guard answers first, key or not.
  for (const auto& key : {std::string(), kGood}) {
    const Reply reply = run(
        app, request("POST", "/api/quit", {{"Sec-Fetch-Site", "cross-site"}, {"X-Yaro-Key", key}}));
    EXPECT_EQ(reply.status, 403);
    EXPECT_EQ(reply.body, "forbidden\n");
  }
  EXPECT_FALSE(app.quit.raised());
  // The page and its files need no key.
  for (const char* path : {"/", "/index.html", "/app.js", "/style.css"})
    EXPECT_EQ(run(app, request("GET", path)).status, 200) << path;
}

TEST(Methods, RoutesThatChangeSomethingAnswerOnlyPost) {
  App app;
  app.accessKey = kGood;
  const std::vector<std::pair<std::string, std::string>> key = {{"X-Yaro-Key", kGood}};
  struct Case {
    const char* path;
    std::vector<const char*> refused;
    const char* allow;
  } cases[] = {
      {"/api/ask", {"GET", "HEAD", "PUT", "DELETE", "post"}, "POST"},
      {"/api/confirm", {"GET", "HEAD", "OPTIONS"}, "POST"},
      {"/api/open", {"GET", "PATCH"}, "POST"},
      {"/api/quit", {"GET", "HEAD", "DELETE"}, "POST"},
      {"/api/launch", {"GET", "PUT"}, "POST"},
      {"/api/config", {"PUT", "DELETE", "PATCH", "post"}, "GET, HEAD, POST"},
  };
  for (const auto& c : cases) {
    for (const char* method : c.refused) {
      const Reply reply = run(app, request(method, c.path, key));
      EXPECT_EQ(reply.status, 405) << method << " " << c.path;
      EXPECT_EQ(reply.body, "method not allowed\n");
      EXPECT_EQ(reply.get("Allow"), c.allow) << c.path;
    }
  }
  EXPECT_FALSE(app.quit.raised());
  // Reads answer any method, as before.
  for (const char* method : {"GET", "HEAD", "POST", "DELETE"}) {
    EXPECT_EQ(run(app, request(method, "/api/info", key)).status, 200) << method;
    EXPECT_EQ(run(app, request(method, "/api/heartbeat")).status, 200) << method;
  }
}

TEST(LaunchCodes, EachCodeOpensOnceWithinAMinute) {
  LaunchCodes codes;
  const auto t0 = Clock::now();
  const auto a = codes.issue(t0);
  const auto b = codes.issue(t0);
  const auto c = codes.issue(t0);
  ASSERT_TRUE(a.ok() && b.ok() && c.ok());
  EXPECT_TRUE(isHexText(a.value(), 32));
  EXPECT_NE(a.value(), b.value());

  EXPECT_TRUE(codes.redeem(a.value(), t0 + std::chrono::seconds(59)));
  EXPECT_FALSE(codes.redeem(a.value(), t0 + std::chrono::seconds(59)));  // spent
  EXPECT_FALSE(codes.redeem(b.value(), t0 + std::chrono::seconds(60)));  // expired
  EXPECT_FALSE(codes.redeem(b.value(), t0));                             // and gone
  EXPECT_FALSE(codes.redeem(c.value().substr(1), t0));
  EXPECT_FALSE(codes.redeem("", t0));
  EXPECT_TRUE(codes.redeem(c.value(), t0 + std::chrono::milliseconds(59999)));
}

// The window token a page load was given, or "" when none.
std::string grantedToken(const Reply& reply) {
  const std::string cookie = reply.get("Set-Cookie");
  const std::string head = "yaro_window=";
  const std::string tail = "; Path=/; HttpOnly; SameSite=Strict";
  if (cookie.rfind(head, 0) != 0 || !cookie.ends_with(tail)) return "";
  return cookie.substr(head.size(), cookie.size() - head.size() - tail.size());
}

TEST(LaunchCodes, ThePageLoadTradesACodeForAWindowToken) {
  App app;
  app.accessKey = kGood;
  const auto code = app.launchCodes.issue(Clock::now());
  ASSERT_TRUE(code.ok());

  // Elsewhere than the page, by another method or with a different code, nothing is granted
  // and the code is kept.
  for (const auto& r : {request("GET", "/app.js?launch=" + code.value()),
                        request("HEAD", "/?launch=" + code.value()),
                        request("GET", "/?launch=" + code.value() + "0"),
                        request("GET", "/?launch=" + code.value(), {{"Origin", "http://evil"}})}) {
    const Reply reply = run(app, r);
    EXPECT_EQ(reply.get("Set-Cookie"), "") << r.target;
  }
  const Reply page = run(app, request("GET", "/?x=1&launch=" + code.value() + "&panel=1"));
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.get("Content-Type"), "text/html; charset=utf-8");
  const std::string token = grantedToken(page);
  ASSERT_TRUE(isHexText(token, 64)) << page.get("Set-Cookie");
  EXPECT_NE(token, kGood);
  EXPECT_EQ(page.body.find(kGood), std::string::npos);
  // The token drives the server.
  EXPECT_EQ(run(app, request("GET", "/api/info", {{"Cookie", "yaro_window=" + token}})).status,
            200);
  // Used once: the same load again gets the page without the cookie.
  const Reply again = run(app, request("GET", "/?launch=" + code.value()));
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.get("Set-Cookie"), "");
  EXPECT_EQ(again.body, page.body);

  // A code from the launch route works the same, for a window of its own; the route's reply
  // holds the code only.
  const Reply issued = run(app, request("POST", "/api/launch", {{"X-Yaro-Key", kGood}}));
  ASSERT_EQ(issued.status, 200);
  ASSERT_EQ(issued.body.size(), std::string("{\"code\":\"\"}\n").size() + 32) << issued.body;
  const std::string fresh = issued.body.substr(9, 32);
  EXPECT_EQ(issued.body, "{\"code\":\"" + fresh + "\"}\n");
  const std::string second = grantedToken(run(app, request("GET", "/index.html?launch=" + fresh)));
  EXPECT_TRUE(isHexText(second, 64));
  EXPECT_NE(second, token);
}

TEST(AccessKeyFile, WrittenOwnerOnlyAndReadBack) {
  TempDir dir;
  const std::string path = platform::fromPath(dir.path / "Yaro" / "access.key");
  const auto made = createAccessKey(path);
  ASSERT_TRUE(made.ok());
  EXPECT_TRUE(made.value().written.ok());
  EXPECT_TRUE(isHexText(made.value().key, 64));
  const auto read = readAccessKey(path);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), made.value().key);
#ifndef _WIN32
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
  // Each run makes its own key.
  const auto next = createAccessKey(path);
  ASSERT_TRUE(next.ok());
  EXPECT_NE(next.value().key, made.value().key);
  EXPECT_EQ(readAccessKey(path).value(), next.value().key);

  // Only 64 hex digits are taken for a key.
  for (const std::string& bad :
       {std::string(""), std::string(63, 'a'), std::string(64, 'g'), std::string(65, 'a')}) {
    std::ofstream(dir.path / "bad.key", std::ios::binary) << bad;
    EXPECT_FALSE(readAccessKey(platform::fromPath(dir.path / "bad.key")).ok()) << bad;
  }
  EXPECT_FALSE(readAccessKey(platform::fromPath(dir.path / "missing.key")).ok());
}

TEST(LocalClient, AListenerThatNeverAnswersIsNoInstance) {
  // Accepted by the system's backlog but never read or answered: the deadline ends the wait.
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor silent(
      io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  const std::string addr = "127.0.0.1:" + std::to_string(silent.local_endpoint().port());
  const auto r = localRequest(addr, "GET", "/api/heartbeat", {}, std::chrono::milliseconds(300));
  EXPECT_FALSE(r.ok());
  silent.close();
  // Nobody listening at all.
  EXPECT_FALSE(
      localRequest(addr, "GET", "/api/heartbeat", {}, std::chrono::milliseconds(300)).ok());
}

}  // namespace
}  // namespace yaro
