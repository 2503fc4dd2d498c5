#include "common/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace yaro {
namespace {

// Escapes that are not two hex digits: a query keeps them as they are, a path is refused.
TEST(PercentDecoding, MalformedEscapes) {
  struct Case {
    std::string in;
    std::string query;                // unescapeQuery
    std::optional<std::string> path;  // unescapePath, nullopt when refused
  } cases[] = {
      {"", "", ""},
      {"a%20b+c", "a b c", "a b+c"},
      {"%41%6a%4A", "AjJ", "AjJ"},
      {"%", "%", std::nullopt},
      {"%4", "%4", std::nullopt},
      {"a%4", "a%4", std::nullopt},
      {"%%41", "%A", std::nullopt},
      {"%zz%41", "%zzA", std::nullopt},
      {"%4g", "%4g", std::nullopt},
      {"%00x", std::string("\0x", 2), std::string("\0x", 2)},
      {"%C3%A9%ff", "\xC3\xA9\xFF", "\xC3\xA9\xFF"},
      {"100%+sure", "100% sure", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unescapeQuery(c.in), c.query) << c.in;
    std::string out = "left over";
    const bool ok = unescapePath(c.in, out);
    EXPECT_EQ(ok, c.path.has_value()) << c.in;
    if (c.path) EXPECT_EQ(out, *c.path) << c.in;
  }
}

// Every byte comes back from its escape, whichever coder wrote it.
TEST(PercentEncoding, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string back;
  EXPECT_EQ(unescapeQuery(escapeQueryComponent(all)), all);
  ASSERT_TRUE(unescapePath(escapePathSegment(all), back));
  EXPECT_EQ(back, all);
  ASSERT_TRUE(unescapePath(escapeFilePath(all), back));
  EXPECT_EQ(back, all);
  EXPECT_EQ(escapePathSegment("a/b?c#d e%"), "a%2Fb%3Fc%23d%20e%25");
  EXPECT_EQ(escapeFilePath("C:/a b/ü"), "C:/a%20b/%C3%BC");
}

TEST(HostPort, NamesAddressesAndPorts) {
  using Kind = HostPort::Kind;
  struct Case {
    std::string addr;
    bool ok;
    Kind kind = Kind::name;
    std::string host, address;
    int port = 0;
  } cases[] = {
      {"127.0.0.1:8791", true, Kind::ipv4, "127.0.0.1", "127.0.0.1", 8791},
      {"localhost:1", true, Kind::name, "localhost", "localhost", 1},
      {"[::1]:65535", true, Kind::ipv6, "[::1]", "::1", 65535},
      {"[fe80::1:2]:80", true, Kind::ipv6, "[fe80::1:2]", "fe80::1:2", 80},
      {"127.0.0.1:080", true, Kind::ipv4, "127.0.0.1", "127.0.0.1", 80},
      // Ports out of range, missing or not a number.
      {"127.0.0.1:0", false},
      {"127.0.0.1:65536", false},
      {"127.0.0.1:99999999999999999999", false},
      {"127.0.0.1:", false},
      {"127.0.0.1", false},
      {"127.0.0.1:-1", false},
      {"127.0.0.1:80a", false},
      // IPv6 without brackets or with them unbalanced, or a zone.
      {"::1:80", false},
      {"[::1:80", false},
      {"::1]:80", false},
      {"[::1%25lo]:80", false},
      {"[v1.x]:80", false},
      // Anything but a host and a port.
      {":80", false},
      {"user@127.0.0.1:80", false},
      {"127.0.0.1:80/", false},
      {"local%68ost:80", false},
      {"a b:80", false},
  };
  for (const auto& c : cases) {
    const auto got = splitHostPort(c.addr);
    ASSERT_EQ(got.has_value(), c.ok) << c.addr;
    if (!got) continue;
    EXPECT_EQ(got->kind, c.kind) << c.addr;
    EXPECT_EQ(got->host, c.host) << c.addr;
    EXPECT_EQ(got->address, c.address) << c.addr;
    EXPECT_EQ(got->port, c.port) << c.addr;
  }
}

}  // namespace
}  // namespace yaro
