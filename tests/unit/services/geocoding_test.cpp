#include "services/geocoding.h"

#include <gtest/gtest.h>

#include "platform/http_client.h"
#include "support/loopback_server.h"

namespace yaro {
namespace {

std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Geocoding, Decoding) {
  struct Case {
    const char* name;
    std::string body;
    bool ok;
    bool found;
    Place want;
  } cases[] = {
      {"the service's shape",
       R"({"results":[{"id":2988507,"name":"باريس","latitude":48.85341,"longitude":2.3488,)"
       R"("elevation":42,"country_code":"FR","timezone":"Europe/Paris","country":"فرنسا"}],)"
       R"("generationtime_ms":0.7})",
       true,
       true,
       {"باريس", 48.85341, 2.3488, "Europe/Paris"}},
      {"no name, no time zone",
       R"({"results":[{"latitude":-33.9,"longitude":18.4}]})",
       true,
       true,
       {"as said", -33.9, 18.4, "auto"}},
      {"only the first result",
       R"({"results":[{"name":"a","latitude":1,"longitude":2,)"
       R"("timezone":"UTC"},{"name":"b"}]})",
       true,
       true,
       {"a", 1, 2, "UTC"}},
      {"east of 90 degrees",
       R"({"results":[{"name":"طوكيو","latitude":35.6895,"longitude":139.69171}]})",
       true,
       true,
       {"طوكيو", 35.6895, 139.69171, "auto"}},
      {"a spoken name past the bound is cut",
       R"({"results":[{"name":")" + repeat("ب", 75'000) + R"(","latitude":1,"longitude":2}]})",
       true,
       true,
       {repeat("ب", 100), 1, 2, "auto"}},
      {"a time zone that is no zone name",
       R"({"results":[{"name":"a","latitude":1,"longitude":2,"timezone":")" +
           repeat("Europe/", 30'000) + R"("}]})",
       true,
       true,
       {"a", 1, 2, "auto"}},
      {"a time zone with a query in it",
       R"({"results":[{"name":"a","latitude":1,"longitude":2,"timezone":"UTC&past_days=92"}]})",
       true,
       true,
       {"a", 1, 2, "auto"}},
      {"longitude out of range",
       R"({"results":[{"latitude":1,"longitude":180.5}]})",
       false,
       false,
       {}},
      {"no results member", R"({"generationtime_ms":0.3})", true, false, {}},
      {"results null", R"({"results":null})", true, false, {}},
      {"results empty", R"({"results":[]})", true, false, {}},
      {"an error object",
       R"({"error":true,"reason":"Parameter count must be between 1 and 100."})",
       false,
       false,
       {}},
      {"results not a list", R"({"results":{"name":"x"}})", false, false, {}},
      {"first result not an object", R"({"results":[5]})", false, false, {}},
      {"no latitude", R"({"results":[{"name":"x","longitude":2}]})", false, false, {}},
      {"latitude as text", R"({"results":[{"latitude":"1","longitude":2}]})", false, false, {}},
      {"latitude out of range", R"({"results":[{"latitude":91,"longitude":2}]})", false, false, {}},
      {"empty body", "", false, false, {}},
      {"html", "<html>busy</html>", false, false, {}},
      {"array at the top", "[]", false, false, {}},
      {"nesting past the bound",
       "{\"x\":" + std::string(600, '[') + std::string(600, ']') + "}",
       false,
       false,
       {}},
  };
  for (const auto& c : cases) {
    const auto got = decodeGeocoding(c.body, "as said");
    ASSERT_EQ(got.ok(), c.ok) << c.name;
    if (!got.ok()) continue;
    ASSERT_EQ(got.value().has_value(), c.found) << c.name;
    if (!c.found) continue;
    EXPECT_EQ(got.value()->name, c.want.name) << c.name;
    EXPECT_EQ(got.value()->latitude, c.want.latitude) << c.name;
    EXPECT_EQ(got.value()->longitude, c.want.longitude) << c.name;
    EXPECT_EQ(got.value()->timeZone, c.want.timeZone) << c.name;
  }
}

TEST(Geocoding, LookUpOverTheRealClient) {
  int status = 200;
  std::string body;
  testing::LoopbackServer server(
      [&](const testing::SeenRequest&) { return testing::httpResponse(status, body); });

  body = R"({"results":[{"name":"باريس","latitude":48.85341,"longitude":2.3488,)"
         R"("timezone":"Europe/Paris"}]})";
  auto found = geocode(platform::httpFetch, server.origin(), "Paris");
  ASSERT_TRUE(found.ok()) << found.error();
  ASSERT_TRUE(found.value());
  EXPECT_EQ(found.value()->name, "باريس");
  EXPECT_EQ(found.value()->timeZone, "Europe/Paris");

  body = R"({"generationtime_ms":0.3})";
  found = geocode(platform::httpFetch, server.origin(), "مدينة أطلانتس & co");
  ASSERT_TRUE(found.ok()) << found.error();
  EXPECT_FALSE(found.value());

  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/v1/search?name=Paris&count=1&language=ar&format=json");
  EXPECT_EQ(seen[1].target,
            "/v1/search?name=%D9%85%D8%AF%D9%8A%D9%86%D8%A9+%D8%A3%D8%B7%D9%84%D8%A7%D9%86%D8%AA"
            "%D8%B3+%26+co&count=1&language=ar&format=json");

  // An error status fails even with a found place as its body.
  const std::string good =
      R"({"results":[{"name":"x","latitude":1,"longitude":2,"timezone":"UTC"}]})";
  struct Case {
    int status;
    std::string body;
  } failures[] = {
      {400, R"({"error":true,"reason":"bad"})"},
      {500, good},
      {200, R"({"error":true,"reason":"bad"})"},
      {200, "not json"},
  };
  for (const auto& c : failures) {
    status = c.status;
    body = c.body;
    EXPECT_FALSE(geocode(platform::httpFetch, server.origin(), "x").ok())
        << c.status << " " << c.body;
  }
}

TEST(Geocoding, AnUnreachableServiceFails) {
  std::string origin;
  {
    testing::LoopbackServer gone([](const testing::SeenRequest&) { return std::string(); });
    origin = gone.origin();
  }
  EXPECT_FALSE(geocode(platform::httpFetch, origin, "x").ok());
}

}  // namespace
}  // namespace yaro
