#include "common/url.h"

// Boost.URL is used header-only: its definitions are compiled here, once for the program.
#include <boost/url/src.hpp>

namespace yaro {
namespace {

namespace urls = boost::urls;

std::string encode(std::string_view s, const urls::grammar::lut_chars& kept,
                   bool spaceAsPlus = false) {
  urls::encoding_opts opts;
  opts.space_as_plus = spaceAsPlus;
  return urls::encode(urls::string_view(s.data(), s.size()), kept, opts);
}

constexpr urls::grammar::lut_chars kPathSegmentChars = urls::unreserved_chars + "$&+:=@";
constexpr urls::grammar::lut_chars kFilePathChars = urls::unreserved_chars + "/:";

}  // namespace

std::string escapeQueryComponent(std::string_view s) {
  return encode(s, urls::unreserved_chars, true);
}

std::string escapePathSegment(std::string_view s) { return encode(s, kPathSegmentChars); }

std::string escapeFilePath(std::string_view s) { return encode(s, kFilePathChars); }

std::string unescapeQuery(std::string_view s) {
  // A "%" that starts no escape stands for itself: written as "%25" first, the whole text is
  // then well formed for the decoder.
  std::string whole;
  whole.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    whole += s[i];
    if (s[i] == '%' && !(i + 2 < s.size() && urls::grammar::hexdig_chars(s[i + 1]) &&
                         urls::grammar::hexdig_chars(s[i + 2])))
      whole += "25";
  }
  urls::encoding_opts opts;
  opts.space_as_plus = true;
  return urls::make_pct_string_view(whole)->decode(opts);
}

bool unescapePath(std::string_view s, std::string& out) {
  out.clear();
  const auto text = urls::make_pct_string_view(urls::string_view(s.data(), s.size()));
  if (!text) return false;
  out = text->decode();
  return true;
}

std::optional<HostPort> splitHostPort(std::string_view addr) {
  const auto parsed = urls::parse_authority(urls::string_view(addr.data(), addr.size()));
  if (!parsed || parsed->has_userinfo() || !parsed->has_port() || parsed->port_number() == 0)
    return std::nullopt;
  HostPort out;
  switch (parsed->host_type()) {
    case urls::host_type::name:
      out.kind = HostPort::Kind::name;
      break;
    case urls::host_type::ipv4:
      out.kind = HostPort::Kind::ipv4;
      break;
    case urls::host_type::ipv6:
      out.kind = HostPort::Kind::ipv6;
      break;
    case urls::host_type::none:
    case urls::host_type::ipvfuture:
      return std::nullopt;
  }
  const auto host = parsed->encoded_host();
  const auto address = parsed->encoded_host_address();
  out.host.assign(host.data(), host.size());
  out.address.assign(address.data(), address.size());
  if (out.address.empty() || out.address.find('%') != std::string::npos) return std::nullopt;
  out.port = parsed->port_number();
  return out;
}

}  // namespace yaro
