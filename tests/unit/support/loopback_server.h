#pragma once
// A small HTTP/1.1 stand-in on a loopback port for tests of the real HTTP client: it records
// every request and answers with the raw bytes a test gives, then closes the connection.
#include <atomic>
#include <boost/asio.hpp>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace yaro::testing {

struct SeenRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first value of a header, by case-insensitive name; "" when absent.
  std::string header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
      if (k.size() != name.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < k.size(); ++i)
        same = same && std::tolower(static_cast<unsigned char>(k[i])) ==
                           std::tolower(static_cast<unsigned char>(name[i]));
      if (same) return v;
    }
    return "";
  }
};

// A whole response: status line, the length, "Connection: close", extra header lines, body.
inline std::string httpResponse(int status, const std::string& body,
                                const std::string& extraHeaders = "") {
  return "HTTP/1.1 " + std::to_string(status) +
         " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
         extraHeaders + "\r\n" + body;
}

class LoopbackServer {
 public:
  using Respond = std::function<std::string(const SeenRequest&)>;

  explicit LoopbackServer(Respond respond)
      : respond_(std::move(respond)),
        acceptor_(io_, {boost::asio::ip::address_v4::loopback(), 0}),
        loop_([this] { serve(); }) {}

  ~LoopbackServer() {
    stopping_ = true;
    boost::system::error_code ec;
    boost::asio::ip::tcp::socket wake(io_);
    wake.connect(acceptor_.local_endpoint(), ec);  // unblocks accept
    loop_.join();
    for (auto& t : workers_) t.join();
  }

  std::string origin() const {
    return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port());
  }

  std::vector<SeenRequest> seen() {
    std::lock_guard<std::mutex> lock(mu_);
    return seen_;
  }

 private:
  void serve() {
    while (true) {
      auto sock = std::make_shared<boost::asio::ip::tcp::socket>(io_);
      boost::system::error_code ec;
      acceptor_.accept(*sock, ec);
      if (stopping_) return;
      if (ec) continue;
      workers_.emplace_back([this, sock] { answer(*sock); });
    }
  }

  void answer(boost::asio::ip::tcp::socket& sock) {
    boost::system::error_code ec;
    boost::asio::streambuf buf;
    const std::size_t headEnd = boost::asio::read_until(sock, buf, "\r\n\r\n", ec);
    if (ec) return;
    std::string data(boost::asio::buffers_begin(buf.data()), boost::asio::buffers_end(buf.data()));
    SeenRequest req;
    std::size_t lineEnd = data.find("\r\n");
    const std::string requestLine = data.substr(0, lineEnd);
    const std::size_t sp1 = requestLine.find(' ');
    const std::size_t sp2 = requestLine.rfind(' ');
    req.method = requestLine.substr(0, sp1);
    req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t pos = lineEnd + 2;
    while (pos < headEnd - 2) {
      lineEnd = data.find("\r\n", pos);
      const std::string line = data.substr(pos, lineEnd - pos);
      const std::size_t colon = line.find(':');
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      req.headers.emplace_back(line.substr(0, colon), value);
      pos = lineEnd + 2;
    }
    const std::string length = req.header("Content-Length");
    const std::size_t want = length.empty() ? 0 : std::stoul(length);
    req.body = data.substr(headEnd);
    if (req.body.size() < want) {
      std::string rest(want - req.body.size(), '\0');
      boost::asio::read(sock, boost::asio::buffer(rest), ec);
      req.body += rest;
    }
    {
      std::lock_guard<std::mutex> lock(mu_);
      seen_.push_back(req);
    }
    const std::string out = respond_(req);
    boost::asio::write(sock, boost::asio::buffer(out), ec);  // the client may stop reading
    sock.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
    sock.close(ec);
  }

  Respond respond_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::atomic<bool> stopping_{false};
  std::mutex mu_;
  std::vector<SeenRequest> seen_;
  std::vector<std::thread> workers_;
  std::thread loop_;
};

}  // namespace yaro::testing
