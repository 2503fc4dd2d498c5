// The real outbound client (libcurl here, WinHTTP in the Windows build) against loopback
// stand-ins.
#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/body_buffer.h"
#include "support/loopback_server.h"

namespace yaro {
namespace {

using platform::BodyBuffer;
using platform::httpFetch;
using platform::HttpRequest;
using testing::httpResponse;
using testing::LoopbackServer;
using testing::SeenRequest;

// A gzip member of stored (uncompressed) deflate blocks: enough to exercise the client's
// decoding without a compression library in the test.
std::string gzip(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  auto le32 = [](std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
  std::size_t pos = 0;
  do {
    const std::size_t n = std::min<std::size_t>(65535, data.size() - pos);
    out += static_cast<char>(pos + n == data.size() ? 1 : 0);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out.append(data, pos, n);
    pos += n;
  } while (pos < data.size());
  le32(out, crc);
  le32(out, static_cast<std::uint32_t>(data.size()));
  return out;
}

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

TEST(HttpClient, SendsMethodTargetHeadersAndBodyAndPassesAnyStatusBack) {
  LoopbackServer server([](const SeenRequest& r) {
    return httpResponse(r.method == "POST" ? 503 : 201, "answer to " + r.method);
  });
  HttpRequest get;
  get.url = server.origin() + "/path/x?a=%D8%A8+c&b=1";
  get.headers = {{"User-Agent", "yaro-test/1"}, {"Accept-Language", "ar,en;q=0.8"}};
  auto r = httpFetch(get);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().status, 201);
  EXPECT_EQ(r.value().body, "answer to GET");
  EXPECT_FALSE(r.value().truncated);

  HttpRequest post;
  post.method = "POST";
  post.url = server.origin() + "/submit";
  post.headers = {{"Content-Type", "application/json"}};
  post.body = R"({"text":"صباح الخير"})";
  r = httpFetch(post);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().status, 503);  // a status is not an error
  EXPECT_EQ(r.value().body, "answer to POST");

  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/path/x?a=%D8%A8+c&b=1");  // sent byte for byte
  EXPECT_EQ(seen[0].header("User-Agent"), "yaro-test/1");
  EXPECT_EQ(seen[0].header("Accept-Language"), "ar,en;q=0.8");
  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_EQ(seen[1].body, post.body);
  EXPECT_EQ(seen[1].header("Content-Type"), "application/json");
}

TEST(HttpClient, KeepsTheBodyUpToTheLimitAndStopsThere) {
  const std::string big = pattern(std::size_t{300} * 1024);
  LoopbackServer server([&](const SeenRequest&) { return httpResponse(200, big); });
  struct Case {
    std::size_t limit;
    bool truncated;
  } cases[] = {{1000, true},
               {big.size() - 1, true},
               {big.size(), false},
               {big.size() + 1, false},
               {0, true}};
  for (const auto& c : cases) {
    HttpRequest req;
    req.url = server.origin() + "/big";
    req.maxBody = c.limit;
    const auto r = httpFetch(req);
    ASSERT_TRUE(r.ok()) << c.limit << ": " << r.error();
    EXPECT_EQ(r.value().status, 200);
    EXPECT_EQ(r.value().truncated, c.truncated) << c.limit;
    EXPECT_EQ(r.value().body, big.substr(0, c.limit)) << c.limit;
  }
}

bool underWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
  return false;
#endif
}

TEST(HttpClient, DecompressesBeforeCountingTheLimit) {
  // Windows' WinHTTP asks for and decodes gzip once told to; wine's does neither.
  if (underWine()) GTEST_SKIP() << "wine's WinHTTP does not negotiate compression";
  const std::string page = pattern(std::size_t{200} * 1024);
  LoopbackServer server([&](const SeenRequest& r) {
    if (r.header("Accept-Encoding").find("gzip") == std::string::npos)
      return httpResponse(200, page);
    return httpResponse(200, gzip(page), "Content-Encoding: gzip\r\n");
  });
  HttpRequest req;
  req.url = server.origin() + "/zipped";
  req.maxBody = page.size();
  auto r = httpFetch(req);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().body, page);
  EXPECT_FALSE(r.value().truncated);
  EXPECT_NE(server.seen().at(0).header("Accept-Encoding").find("gzip"), std::string::npos);

  req.maxBody = 5000;
  r = httpFetch(req);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().body, page.substr(0, 5000));
  EXPECT_TRUE(r.value().truncated);
}

TEST(HttpClient, FollowsRedirectsAndKeepsNoCookies) {
  LoopbackServer server([](const SeenRequest& r) {
    if (r.target == "/old")
      return httpResponse(302, "", "Location: /new\r\nSet-Cookie: session=abc; Path=/\r\n");
    return httpResponse(200, "moved here");
  });
  HttpRequest req;
  req.url = server.origin() + "/old";
  for (int round = 0; round < 2; ++round) {
    const auto r = httpFetch(req);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().status, 200);
    EXPECT_EQ(r.value().body, "moved here");
  }
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].target, "/new");
  for (const auto& s : seen) EXPECT_EQ(s.header("Cookie"), "") << s.target;
}

TEST(HttpClient, RequestsCarryingASecretDoNotFollowRedirects) {
  LoopbackServer elsewhere([](const SeenRequest&) { return httpResponse(200, "elsewhere"); });
  LoopbackServer server([&](const SeenRequest&) {
    return httpResponse(302, "", "Location: " + elsewhere.origin() + "/steal\r\n");
  });
  HttpRequest req;
  req.url = server.origin() + "/v1beta/models";
  req.headers = {{"x-goog-api-key", "secret-key"}};
  req.followRedirects = false;
  const auto r = httpFetch(req);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().status, 302);
  EXPECT_TRUE(elsewhere.seen().empty());
}

TEST(HttpClient, TransportFailuresAreErrors) {
  // Nothing listens on a port just released.
  std::string closedOrigin;
  {
    LoopbackServer gone([](const SeenRequest&) { return std::string(); });
    closedOrigin = gone.origin();
  }
  HttpRequest req;
  req.url = closedOrigin + "/x";
  EXPECT_FALSE(httpFetch(req).ok());

  // Headers promise more than arrives before the connection closes.
  LoopbackServer cut([](const SeenRequest&) {
    return std::string("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nshort");
  });
  req.url = cut.origin() + "/cut";
  EXPECT_FALSE(httpFetch(req).ok());

  // Not HTTP at all.
  LoopbackServer junk([](const SeenRequest&) { return std::string("\x01\x02junk\r\n\r\n"); });
  req.url = junk.origin() + "/junk";
  EXPECT_FALSE(httpFetch(req).ok());

  req.url = "ftp://127.0.0.1/file";
  EXPECT_FALSE(httpFetch(req).ok());
  req.url = "not an address";
  EXPECT_FALSE(httpFetch(req).ok());
}

TEST(HttpClientBodies, OnlyAFewLargeBodiesGrowAtOnceAndSmallOnesNeverWait) {
  const std::string chunk = pattern(platform::kLargeBody + 1);
  const auto soon = BodyBuffer::Clock::now() + std::chrono::milliseconds(50);
  const auto past = BodyBuffer::Clock::now() - std::chrono::seconds(1);
  std::vector<std::unique_ptr<BodyBuffer>> large;
  for (int i = 0; i < platform::kLargeBodiesAtOnce; ++i) {
    large.push_back(std::make_unique<BodyBuffer>(std::size_t{64} << 20, past));
    ASSERT_EQ(large.back()->take(chunk.data(), 1000), BodyBuffer::Take::more);
    // The limit is 64 MB; only what arrived is held, never the limit up front.
    EXPECT_LE(large.back()->body.capacity(), platform::kLargeBody);
    ASSERT_EQ(large.back()->take(chunk.data(), chunk.size()), BodyBuffer::Take::more) << i;
  }
  EXPECT_EQ(platform::largeBodiesInFlight(), platform::kLargeBodiesAtOnce);

  // Every slot is taken: one more large body gives up at its deadline, keeping nothing past
  // the threshold, while a small one goes on without waiting (its deadline has passed).
  BodyBuffer waiting(std::size_t{64} << 20, soon);
  EXPECT_EQ(waiting.take(chunk.data(), chunk.size()), BodyBuffer::Take::timedOut);
  EXPECT_TRUE(waiting.body.empty());
  BodyBuffer small(std::size_t{1} << 20, past);
  EXPECT_EQ(small.take(chunk.data(), platform::kLargeBody), BodyBuffer::Take::more);

  // A large body done with frees its slot for the next.
  large.pop_back();
  BodyBuffer next(std::size_t{64} << 20, past);
  EXPECT_EQ(next.take(chunk.data(), chunk.size()), BodyBuffer::Take::more);
  EXPECT_EQ(next.body, chunk);
}

TEST(HttpClientBodies, ManyLargeFetchesAtOnceAllArriveAndGiveTheirSlotsBack) {
  const std::string page = pattern(std::size_t{3} << 20);
  LoopbackServer server([&](const SeenRequest& r) {
    if (r.target == "/cut")  // announces more than it sends
      return std::string(
                 "HTTP/1.1 200 OK\r\nContent-Length: 9000000\r\nConnection: close\r\n\r\n") +
             page;
    return httpResponse(200, page);
  });
  struct Case {
    const char* target;
    std::size_t limit;
    bool ok;
    std::size_t kept;
  } cases[] = {{"/whole", page.size(), true, page.size()},
               {"/over-the-limit", std::size_t{1} << 20, true, std::size_t{1} << 20},
               {"/cut", std::size_t{16} << 20, false, 0}};
  constexpr int kEach = 4;  // twelve fetches for four slots
  std::vector<std::thread> threads;
  std::vector<int> failures(std::size(cases) * kEach, 0);
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    for (int k = 0; k < kEach; ++k) {
      threads.emplace_back([&, c, k] {
        HttpRequest req;
        req.url = server.origin() + cases[c].target;
        req.maxBody = cases[c].limit;
        const auto r = httpFetch(req);
        const bool right = r.ok() == cases[c].ok &&
                           (!r.ok() || (r.value().body == page.substr(0, cases[c].kept) &&
                                        r.value().truncated == (cases[c].kept < page.size())));
        failures[c * kEach + k] = right ? 0 : 1;
      });
    }
  }
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < failures.size(); ++i)
    EXPECT_EQ(failures[i], 0) << cases[i / kEach].target;
  EXPECT_EQ(platform::largeBodiesInFlight(), 0);
}

}  // namespace
}  // namespace yaro
