#include <gtest/gtest.h>

#include "api/app.h"
#include "api/routes.h"
#include "http/server.h"
#include "support/requests.h"

namespace yaro {
namespace {

const std::string kKey(64, 'a');

TEST(Guard, ForeignSitesAreForbidden) {
  const std::string addr = "127.0.0.1:8791";
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    bool allowed;
  } cases[] = {
      {{}, true},
      {{{"Host", "127.0.0.1:8791"}}, true},
      {{{"Host", "LOCALHOST:8791"}}, true},
      {{{"Host", "evil.example:8791"}}, false},
      {{{"Host", "127.0.0.1:8792"}}, false},
      {{{"Host", "127.0.0.1"}}, false},
      {{{"Origin", "http://127.0.0.1:8791"}}, true},
      {{{"Origin", "http://localhost:8791"}}, true},
      {{{"Origin", "https://evil.example"}}, false},
      {{{"Origin", "null"}}, false},
      {{{"Sec-Fetch-Site", "same-origin"}}, true},
      {{{"Sec-Fetch-Site", "none"}}, true},
      {{{"Sec-Fetch-Site", "cross-site"}}, false},
      {{{"sec-fetch-site", "same-site"}}, false},
  };
  for (const auto& c : cases) {
    App app;
    app.accessKey = kKey;
    auto headers = c.headers;
    headers.emplace_back("X-Yaro-Key", kKey);
    Reply reply;
    dispatch(app, buildRoutes(app), addr, getRequest("/api/info", headers), reply);
    EXPECT_EQ(reply.status, c.allowed ? 200 : 403)
        << (c.headers.empty() ? "" : c.headers[0].second);
    EXPECT_EQ(reply.get("Cache-Control"), "no-store");
    if (!c.allowed) EXPECT_EQ(reply.body, "forbidden\n");
  }
}

TEST(Guard, OnlyTheLaunchPageForwardingPassesAsACrossSiteLoad) {
  // The window's launch page is a file, so its forwarding to the page is a cross-site
  // navigation; that one load passes, and nothing else a foreign site could send.
  const std::string code(32, 'a');
  const std::vector<std::pair<std::string, std::string>> nav = {{"Sec-Fetch-Site", "cross-site"},
                                                                {"Sec-Fetch-Mode", "navigate"},
                                                                {"Sec-Fetch-Dest", "document"}};
  struct Case {
    const char* method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    bool allowed;
  } cases[] = {
      {"GET", "/?launch=" + code, nav, true},
      {"GET", "/index.html?launch=" + code, nav, true},
      {"GET", "/?launch=" + code, {{"Sec-Fetch-Site", "same-site"}, nav[1], nav[2]}, true},
      {"GET", "/", nav, false},
      {"GET", "/?video=abc", nav, false},
      {"GET", "/?launch=" + code + "&video=abc", nav, false},
      {"GET", "/?video=abc&launch=" + code, nav, false},
      {"GET", "/?launch=" + code.substr(1), nav, false},
      {"POST", "/?launch=" + code, nav, false},
      {"GET", "/app.js?launch=" + code, nav, false},
      {"GET", "/api/info?launch=" + code, nav, false},
      {"GET", "/?launch=" + code, {nav[0], {"Sec-Fetch-Mode", "no-cors"}, nav[2]}, false},
      {"GET", "/?launch=" + code, {nav[0], nav[1], {"Sec-Fetch-Dest", "iframe"}}, false},
      {"GET", "/?launch=" + code, {nav[0]}, false},
      {"GET",
       "/?launch=" + code,
       {nav[0], nav[1], nav[2], {"Origin", "https://evil.example"}},
       false},
  };
  for (const auto& c : cases) {
    Request r;
    r.method = c.method;
    r.target = c.target;
    const std::size_t q = c.target.find('?');
    r.path = c.target.substr(0, q);
    if (q != std::string::npos) r.query = c.target.substr(q + 1);
    r.headers = c.headers;
    EXPECT_EQ(allowedRequest(r, "127.0.0.1:8791"), c.allowed)
        << c.method << " " << c.target << " " << c.headers.size();
  }
}

TEST(Dispatch, ExactPathsElseStaticFiles) {
  App app;
  app.accessKey = kKey;
  const auto before = app.lastPing;
  Reply r;
  dispatch(app, buildRoutes(app), "127.0.0.1:8791",
           getRequest("/api/heartbeat/", {{"X-Yaro-Key", kKey}}), r);
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, "404 page not found\n");
  EXPECT_EQ(app.lastPing, before);
  Reply index;
  dispatch(app, buildRoutes(app), "127.0.0.1:8791", getRequest("/"), index);
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.get("Content-Type"), "text/html; charset=utf-8");
  Reply ping;
  dispatch(app, buildRoutes(app), "127.0.0.1:8791", getRequest("/api/heartbeat"), ping);
  EXPECT_EQ(ping.body, "{\"ok\":true}\n");
  EXPECT_GT(app.lastPing, before);
}

}  // namespace
}  // namespace yaro
