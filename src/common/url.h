#pragma once
// Percent-coding and host:port addresses, over Boost.URL.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yaro {

// A URL query component: space as "+", every byte but letters, digits and "-_.~" as %XX.
std::string escapeQueryComponent(std::string_view s);

// A URL path segment: letters, digits and "-_.~$&+:=@" kept, every other byte as %XX.
std::string escapePathSegment(std::string_view s);

// A path of a file: address: letters, digits and "-_.~/:" kept, every other byte as %XX.
std::string escapeFilePath(std::string_view s);

// Decodes a query component: "+" is a space, "%XX" a byte; a malformed escape is kept as is.
std::string unescapeQuery(std::string_view s);

// Decodes "%XX" escapes of a path; false on a malformed escape.
bool unescapePath(std::string_view s, std::string& out);

// A "host:port" address: a name, an IPv4 address or a bracketed IPv6 address, and a port in
// 1..65535; nothing else (no user, no path).
struct HostPort {
  enum class Kind { name, ipv4, ipv6 };
  std::string host;     // as written: "localhost", "127.0.0.1", "[::1]"
  std::string address;  // the host without an IPv6 address's brackets
  Kind kind = Kind::name;
  std::uint16_t port = 0;
};

// The parts of `addr`; nullopt when it is not such an address.
std::optional<HostPort> splitHostPort(std::string_view addr);

}  // namespace yaro
