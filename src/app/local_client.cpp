#include "app/local_client.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "common/url.h"

namespace yaro {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

Result<LocalReply> localRequest(const std::string& addr, const std::string& method,
                                const std::string& target,
                                const std::vector<std::pair<std::string, std::string>>& headers,
                                std::chrono::milliseconds timeout) {
  const auto parts = splitHostPort(addr);
  if (!parts) return failure<LocalReply>("bad address");
  beast::error_code ec;
  const auto ip =
      asio::ip::make_address(parts->host == "localhost" ? "127.0.0.1" : parts->address, ec);
  if (ec) return failure<LocalReply>(ec.message());
  const tcp::endpoint ep(ip, parts->port);

  http::request<http::string_body> req{http::string_to_verb(method), target, 11};
  req.set(http::field::host, addr);
  for (const auto& [k, v] : headers) req.set(k, v);
  req.keep_alive(false);
  req.prepare_payload();

  asio::io_context io;
  beast::tcp_stream stream(io);
  beast::flat_buffer buf;
  http::response<http::string_body> res;
  beast::error_code result;
  // One deadline for the connection, the request and the whole reply: a program that
  // accepts and never answers costs no more than `timeout`.
  stream.expires_after(timeout);
  stream.async_connect(ep, [&](beast::error_code e) {
    if (e) {
      result = e;
      return;
    }
    http::async_write(stream, req, [&](beast::error_code e2, std::size_t) {
      if (e2) {
        result = e2;
        return;
      }
      http::async_read(stream, buf, res, [&](beast::error_code e3, std::size_t) { result = e3; });
    });
  });
  io.run();
  stream.socket().close(ec);
  if (result) return failure<LocalReply>(result.message());
  return success(LocalReply{static_cast<int>(res.result_int()), res.body()});
}

}  // namespace yaro
