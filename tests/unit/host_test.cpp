#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "api/core_handlers.h"
#include "api/app.h"
#include "app/idle.h"
#include "api/routes.h"
#include "http/server.h"
#include "app/settings.h"

namespace yaro {
namespace {

std::map<std::string, std::string> fakeEnv;
std::string fakeGetenv(const std::string& k) {
  auto it = fakeEnv.find(k);
  return it == fakeEnv.end() ? "" : it->second;
}

TEST(Settings, OnlyLoopbackListenAddressesAreTaken) {
  struct Case {
    const char* value;
    const char* expect;
  } cases[] = {
      {"", "127.0.0.1:8791"},
      {"127.0.0.1:9000", "127.0.0.1:9000"},
      {"127.5.6.7:1", "127.5.6.7:1"},
      {"[::1]:9000", "[::1]:9000"},
      {"localhost:9000", "localhost:9000"},
      {"0.0.0.0:9000", "127.0.0.1:8791"},
      {"192.168.1.2:9000", "127.0.0.1:8791"},
      {":9000", "127.0.0.1:8791"},
      {"127.0.0.1", "127.0.0.1:8791"},
      {"127.0.0.1:0", "127.0.0.1:8791"},
      {"127.0.0.1:70000", "127.0.0.1:8791"},
      {"127.0.0.256:80", "127.0.0.1:8791"},
      {"127.0.0.1.5:80", "127.0.0.1:8791"},
      {"evil.com:80", "127.0.0.1:8791"},
  };
  for (const auto& c : cases) {
    fakeEnv = {{"YARO_ADDR", c.value}};
    const Settings s = loadSettings(fakeGetenv);
    EXPECT_EQ(s.listenAddr, c.expect) << c.value;
    EXPECT_EQ(s.pageUrl, std::string("http://") + c.expect + "/");
  }
}

TEST(Settings, ServiceOriginsDefaultToPublicAddresses) {
  fakeEnv = {{"YARO_VIDEO_SITE", "http://127.0.0.1:5000/"}};
  const Settings s = loadSettings(fakeGetenv);
  EXPECT_EQ(s.videoSiteHost, "http://127.0.0.1:5000");
  EXPECT_EQ(s.thumbnailHost, "https://i.ytimg.com");
  EXPECT_EQ(s.geminiApiHost, "https://generativelanguage.googleapis.com");
  EXPECT_EQ(s.textServiceHost, "https://text.pollinations.ai");
  EXPECT_EQ(s.textServiceDomain, "pollinations.ai");
  EXPECT_EQ(s.ttsHost, "https://translate.google.com");
  EXPECT_EQ(s.weatherApiHost, "https://api.open-meteo.com");
  EXPECT_EQ(s.webSearchUrl, "https://www.google.com/search");
  EXPECT_FALSE(s.noWindow);
}

const std::string kKey(64, 'a');

Request req(const std::string& path,
            std::vector<std::pair<std::string, std::string>> headers = {}) {
  Request r;
  r.method = "GET";
  r.target = r.path = path;
  r.headers = std::move(headers);
  r.readBody = [](std::size_t) { return std::string(); };
  return r;
}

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
    dispatch(app, buildRoutes(app), addr, req("/api/info", headers), reply);
    EXPECT_EQ(reply.status, c.allowed ? 200 : 403)
        << (c.headers.empty() ? "" : c.headers[0].second);
    EXPECT_EQ(reply.get("Cache-Control"), "no-store");
    if (!c.allowed) EXPECT_EQ(reply.body, "forbidden\n");
  }
}

TEST(Dispatch, ExactPathsElseStaticFiles) {
  App app;
  app.accessKey = kKey;
  const auto before = app.lastPing;
  Reply r;
  dispatch(app, buildRoutes(app), "127.0.0.1:8791", req("/api/heartbeat/", {{"X-Yaro-Key", kKey}}), r);
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, "404 page not found\n");
  EXPECT_EQ(app.lastPing, before);
  Reply index;
  dispatch(app, buildRoutes(app), "127.0.0.1:8791", req("/"), index);
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.get("Content-Type"), "text/html; charset=utf-8");
  Reply ping;
  dispatch(app, buildRoutes(app), "127.0.0.1:8791", req("/api/heartbeat"), ping);
  EXPECT_EQ(ping.body, "{\"ok\":true}\n");
  EXPECT_GT(app.lastPing, before);
}

TEST(IdleWatch, EndsOnlyAfterMoreThanTenMinutesOfSilence) {
  App app;
  const auto start = app.lastPing;
  // The fake clock advances 30 s per check; exactly 600 s still counts as alive.
  int checks = 0;
  idleWatch(app, std::chrono::milliseconds(0), [&] {
    ++checks;
    return start + std::chrono::seconds(30) * checks;
  });
  EXPECT_EQ(checks, 21);  // 600 s at check 20 is alive; 630 s at check 21 is not
  EXPECT_TRUE(app.quit.raised());
}

TEST(QuitSignal, OnlyTheFirstRaiseCounts) {
  QuitSignal q;
  EXPECT_TRUE(q.raise());
  EXPECT_FALSE(q.raise());
  q.wait();  // returns at once when raised before the wait
  EXPECT_TRUE(q.raised());
}

TEST(Info, UptimeTruncatesWholeSeconds) {
  App app;
  app.started = Clock::now() - std::chrono::milliseconds(59900);
  EXPECT_EQ(uptimeSeconds(app), 59);
  Reply r;
  handleInfo(app, req("/api/info"), r);
  EXPECT_EQ(r.body.rfind("{\"ok\":true,\"os\":\"", 0), 0u);
  EXPECT_NE(r.body.find("\"uptime\":59,\"version\":\"1.0\"}\n"), std::string::npos);
}

TEST(Settings, SiteAddressesAreSettings) {
  const SiteAddresses defaults =
      loadSiteAddresses([](const std::string&) { return std::string(); });
  EXPECT_EQ(defaults.youtube, "https://www.youtube.com");
  EXPECT_EQ(defaults.noon, "https://www.noon.com/egypt-ar/");
  const SiteAddresses set = loadSiteAddresses([](const std::string& name) {
    return name == "YARO_SITE_NOON" ? std::string("http://127.0.0.1:9/noon/") : std::string();
  });
  EXPECT_EQ(set.noon, "http://127.0.0.1:9/noon/");
  EXPECT_EQ(set.gmail, "https://mail.google.com");
}

}  // namespace
}  // namespace yaro
