#include "api/core_handlers.h"

#include <gtest/gtest.h>

#include "api/app.h"
#include "support/requests.h"

namespace yaro {
namespace {

TEST(Info, UptimeTruncatesWholeSeconds) {
  App app;
  app.started = Clock::now() - std::chrono::milliseconds(59900);
  EXPECT_EQ(uptimeSeconds(app), 59);
  Reply r;
  handleInfo(app, getRequest("/api/info"), r);
  EXPECT_EQ(r.body.rfind("{\"ok\":true,\"os\":\"", 0), 0u);
  EXPECT_NE(r.body.find("\"uptime\":59,\"version\":\"1.0\"}\n"), std::string::npos);
}

}  // namespace
}  // namespace yaro
