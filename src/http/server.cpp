#include "http/server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <thread>
#include <utility>

#include "common/url.h"
#include "common/utf8.h"
#include "http/access_key.h"
#include "http/connection_registry.h"
#include "http/json_reply.h"
#include "http/static_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#endif

namespace yaro {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct Listener {
  asio::io_context io;
  tcp::acceptor acceptor{io};
};

namespace {

// Children must never inherit a socket: a browser holding the listener would keep the
// port bound after this process ends.
template <class Socket>
void noInherit(Socket& s) {
#ifdef _WIN32
  // Winsock types its socket, a kernel handle, as an integer; only a cast gives the handle back.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const auto handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(s.native_handle()));
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
#else
  const int fd = s.native_handle();
  ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
#endif
}

std::string lowerAscii(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Wakes whatever read or write blocks on the socket; the connection's own thread closes it.
void shutSocket(ConnectionRegistry::Socket s) {
#ifdef _WIN32
  ::shutdown(static_cast<SOCKET>(s), SD_BOTH);
#else
  ::shutdown(static_cast<int>(s), SHUT_RDWR);
#endif
}

// Lives as long as the process: detached connection threads may use it until the very end.
ConnectionRegistry& connections() {
  static ConnectionRegistry* r = new ConnectionRegistry(ConnectionLimits{}, shutSocket);
  return *r;
}

ConnectionRegistry::Clock::time_point now() { return ConnectionRegistry::Clock::now(); }

// A blocking socket call cut short by the system (a signal, or an alert under wine) is tried
// again, a few times: it says nothing about the client.
constexpr int kPassingRetries = 3;
bool passing(const beast::error_code& ec) {
  return ec == asio::error::interrupted || ec == asio::error::try_again ||
         ec == asio::error::would_block;
}

// The ways a connection ends that need no word: the client left, or the deadline watcher shut
// the socket.
bool closedByPeerOrUs(const beast::error_code& ec) {
  return ec == http::error::end_of_stream || ec == asio::error::eof ||
         ec == asio::error::connection_reset || ec == asio::error::connection_aborted ||
         ec == asio::error::not_connected || ec == asio::error::shut_down ||
         ec == asio::error::operation_aborted || ec == asio::error::bad_descriptor;
}

// Unread body bytes skipped to keep a connection.
constexpr std::size_t kDrainLimit = std::size_t{256} * 1024;

class Connection {
 public:
  Connection(tcp::socket sock, ConnectionRegistry::Id id, AccessGate& gate,
             const std::vector<Route>& routes, const std::string& listenAddr, FaultReport report)
      : sock_(std::move(sock)),
        id_(id),
        gate_(gate),
        routes_(routes),
        listenAddr_(listenAddr),
        report_(std::move(report)) {}

  void run() {
    beast::error_code ec;
    while (true) {
      // Waiting for a request's first byte is the idle time the keep-alive deadline bounds
      // (and the time an arriving connection at the cap may take away).
      if (buf_.size() == 0) {
        int tries = 0;
        do {
          sock_.wait(tcp::socket::wait_read, ec);
        } while (passing(ec) && ++tries < kPassingRetries);
        if (ec) {
          if (!closedByPeerOrUs(ec)) report_("connection wait failed: " + ec.message());
          break;
        }
      }
      connections().requestStarted(id_, now());
      http::request_parser<http::buffer_body> parser;
      parser.body_limit(boost::none);
      parser.header_limit(64 * 1024);
      int tries = 0;
      do {
        http::read_header(sock_, buf_, parser, ec);
      } while (passing(ec) && ++tries < kPassingRetries);
      if (closedByPeerOrUs(ec)) break;
      if (ec) {  // malformed or too long: the client's fault, answered and not logged
        connections().transferring(id_, now());
        sendBadRequest(ec == http::error::header_limit ? 431 : 400);
        break;
      }
      connections().busy(id_);
      if (!handleOne(parser)) break;
      connections().idle(id_, now());
    }
    connections().leave(id_);
    sock_.shutdown(tcp::socket::shutdown_send, ec);
    sock_.close(ec);
  }

 private:
  // Returns whether the connection stays open.
  bool handleOne(http::request_parser<http::buffer_body>& parser) {
    auto& msg = parser.get();
    Request req;
    req.method = std::string(msg.method_string());
    req.target = std::string(msg.target());
    for (const auto& f : msg) req.headers.emplace_back(f.name_string(), f.value());

    std::string target = req.target;
    if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0) {
      const std::size_t slash = target.find('/', target.find("//") + 2);
      target = slash == std::string::npos ? "/" : target.substr(slash);
    }
    const std::size_t q = target.find('?');
    const std::string rawPath = target.substr(0, q);
    if (q != std::string::npos) req.query = target.substr(q + 1);
    const bool badTarget = rawPath.empty() || rawPath[0] != '/' || !unescapePath(rawPath, req.path);

    bool sentContinue = false;
    const bool wantsContinue = lowerAscii(req.header("Expect")) == "100-continue";
    req.readBody = [&](std::size_t limit) {
      std::string body;
      connections().transferring(id_, now());
      if (wantsContinue && !sentContinue && !parser.is_done()) {
        sentContinue = true;
        beast::error_code ec;
        asio::write(sock_, asio::buffer("HTTP/1.1 100 Continue\r\n\r\n", 25), ec);
      }
      readInto(parser, body, limit);
      connections().busy(id_);
      return body;
    };

    Reply reply;
    const bool entered = !badTarget && connections().enterRoute(id_, req.path);
    if (badTarget) {
      errorReply(reply, "400 Bad Request", 400);
    } else if (!entered) {
      // This route already runs its share (requests hanging on one slow service): the rest
      // of the server stays reachable, and the client may ask again.
      reply.set("Cache-Control", "no-store");
      reply.set("Retry-After", "1");
      errorReply(reply, "busy", 503);
    } else {
      try {
        dispatch(gate_, routes_, listenAddr_, req, reply);
      } catch (const std::exception&) {
        // A handler's fault ends this request, never the whole server.
        reply = Reply{};
        reply.set("Cache-Control", "no-store");
        errorReply(reply, "internal error", 500);
      }
    }

    // Skip what the handler left unread, within a bound; otherwise close after replying. A
    // client turned away from a full route is closed too: waiting to ask again, it must not
    // hold one of the connections the page needs.
    bool keepAlive = msg.keep_alive() && entered;
    connections().transferring(id_, now());
    if (!parser.is_done()) {
      if (wantsContinue && !sentContinue) {
        keepAlive = false;  // the client never sent the body; don't wait for it
      } else {
        std::string rest;
        readInto(parser, rest, kDrainLimit);
        if (!parser.is_done()) keepAlive = false;
      }
    }
    if (reply.stream && req.method != "HEAD" && !failed_) {
      streamReply(reply, msg.version());
      connections().exitRoute(id_);
      return false;
    }
    connections().exitRoute(id_);
    return write(reply, msg.version(), keepAlive, req.method == "HEAD") && keepAlive;
  }

  // Holds the connection for a streaming reply: the head without a length (the body ends when
  // the connection closes), then the writer. The connection stays busy (no deadline, never
  // evicted) while the writer waits; each write has the transfer deadline, so a client that
  // stops reading is cut off.
  void streamReply(const Reply& reply, unsigned version) {
    beast::error_code ec;
    http::response<http::empty_body> head{static_cast<http::status>(reply.status), version};
    for (const auto& [k, v] : reply.headers) head.insert(k, v);
    head.keep_alive(false);
    http::response_serializer<http::empty_body> sr{head};
    connections().transferring(id_, now());
    http::write_header(sock_, sr, ec);
    connections().busy(id_);
    if (ec) return;
    StreamSink sink;
    sink.send = [this](const std::string& bytes) {
      beast::error_code wec;
      connections().transferring(id_, now());
      asio::write(sock_, asio::buffer(bytes), wec);
      connections().busy(id_);
      return !wec;
    };
    sink.peerGone = [this] { return peerClosed(); };
    reply.stream(sink);
  }

  // Readable with nothing to read means the client closed; a client that sends more bytes on
  // a stream is ignored.
  bool peerClosed() {
    const auto fd = sock_.native_handle();
#ifdef _WIN32
    WSAPOLLFD p{fd, POLLRDNORM, 0};
    if (::WSAPoll(&p, 1, 0) <= 0) return false;
#else
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
#endif
    char c[512];
    if (::recv(fd, c, 1, MSG_PEEK) <= 0) return true;
    ::recv(fd, c, sizeof c, 0);
    return false;
  }

  void readInto(http::request_parser<http::buffer_body>& parser, std::string& out,
                std::size_t limit) {
    char chunk[16 * 1024];
    while (!parser.is_done() && out.size() < limit) {
      const std::size_t want = std::min(sizeof chunk, limit - out.size());
      parser.get().body().data = chunk;
      parser.get().body().size = want;
      beast::error_code ec;
      http::read(sock_, buf_, parser, ec);
      if (ec == http::error::need_buffer) ec = {};
      out.append(chunk, want - parser.get().body().size);
      if (ec) {
        failed_ = true;
        break;
      }
    }
  }

  bool write(const Reply& reply, unsigned version, bool keepAlive, bool head) {
    if (failed_) return false;
    beast::error_code ec;
    http::response<http::string_body> res{static_cast<http::status>(reply.status), version};
    for (const auto& [k, v] : reply.headers) res.insert(k, v);
    res.keep_alive(keepAlive);
    if (head) {
      http::response<http::empty_body> h{res.result(), version};
      for (const auto& f : res) h.insert(f.name_string(), f.value());
      h.content_length(reply.body.size());
      http::write(sock_, h, ec);
    } else {
      res.body() = reply.body;
      res.prepare_payload();
      http::write(sock_, res, ec);
    }
    return !ec;
  }

  void sendBadRequest(int status) {
    Reply reply;
    errorReply(reply, status == 431 ? "431 Request Header Fields Too Large" : "400 Bad Request",
               status);
    reply.set("Cache-Control", "no-store");
    write(reply, 11, false, false);
  }

  tcp::socket sock_;
  const ConnectionRegistry::Id id_;
  beast::flat_buffer buf_;
  AccessGate& gate_;
  const std::vector<Route>& routes_;
  const std::string& listenAddr_;
  const FaultReport report_;  // a copy: detached threads may outlive serve's caller
  bool failed_ = false;
};

}  // namespace

bool allowedRequest(const Request& req, const std::string& listenAddr) {
  const auto parts = splitHostPort(listenAddr);
  const std::string port = parts ? std::to_string(parts->port) : "";
  const std::string self = lowerAscii(listenAddr);
  const std::string local = "localhost:" + port;
  const std::string host = lowerAscii(req.header("Host"));
  if (!host.empty() && host != self && host != local) return false;
  const std::string origin = lowerAscii(req.header("Origin"));
  if (!origin.empty() && origin != "http://" + self && origin != "http://" + local) return false;
  const std::string site = lowerAscii(req.header("Sec-Fetch-Site"));
  if (site != "cross-site" && site != "same-site") return true;
  // The window opens at a launch page in the user's folder, whose forwarding to the page is a
  // navigation from a file, which browsers call cross-site. Only that load passes: the page
  // itself, with a launch code and nothing else in its address.
  return req.method == "GET" && (req.path == "/" || req.path == "/index.html") &&
         lowerAscii(req.header("Sec-Fetch-Mode")) == "navigate" &&
         lowerAscii(req.header("Sec-Fetch-Dest")) == "document" &&
         req.query.rfind("launch=", 0) == 0 &&
         isHexText(req.query.substr(std::string("launch=").size()), kLaunchCodeBytes * 2);
}

void dispatch(AccessGate& gate, const std::vector<Route>& routes, const std::string& listenAddr,
              const Request& req, Reply& reply) {
  reply.set("Cache-Control", "no-store");
  if (!allowedRequest(req, listenAddr)) {
    errorReply(reply, "forbidden", 403);
    return;
  }
  const bool api = req.path.rfind("/api/", 0) == 0;
  if (api && req.path != "/api/heartbeat" && !admitted(gate, req)) {
    errorReply(reply, "unauthorized", 401);
    return;
  }
  for (const auto& route : routes) {
    if (route.path != req.path) continue;
    if (const char* allow = refusedMethod(route.methods, req.method)) {
      reply.set("Allow", allow);
      errorReply(reply, "method not allowed", 405);
      return;
    }
    route.handler(req, reply);
    return;
  }
  serveStatic(req, reply);
  grantByLaunchCode(gate, req, reply);
}

Result<std::shared_ptr<Listener>> bindListener(const std::string& addr) {
  const auto parts = splitHostPort(addr);
  if (!parts) return failure<std::shared_ptr<Listener>>("bad address " + addr);
  auto l = std::make_shared<Listener>();
  beast::error_code ec;
  const auto ip =
      asio::ip::make_address(parts->host == "localhost" ? "127.0.0.1" : parts->address, ec);
  if (ec) return failure<std::shared_ptr<Listener>>(ec.message());
  const tcp::endpoint ep(ip, parts->port);
  l->acceptor.open(ep.protocol(), ec);
  if (ec) return failure<std::shared_ptr<Listener>>(ec.message());
  noInherit(l->acceptor);
#ifdef _WIN32
  // Without exclusive use another program could bind the same port alongside us.
  BOOL on = TRUE;
  setsockopt(l->acceptor.native_handle(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
             reinterpret_cast<const char*>(&on), sizeof on);
#else
  l->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
#endif
  l->acceptor.bind(ep, ec);
  if (ec) return failure<std::shared_ptr<Listener>>(ec.message());
  l->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return failure<std::shared_ptr<Listener>>(ec.message());
  return success(std::move(l));
}

std::string serve(Listener& listener, AccessGate& gate, const std::vector<Route>& routes,
                  const std::string& listenAddr, const FaultReport& report) {
  std::thread([] { connections().watch(); }).detach();
  while (true) {
    beast::error_code ec;
    tcp::socket sock(listener.io);
    listener.acceptor.accept(sock, ec);
    if (ec == asio::error::connection_aborted || ec == asio::error::connection_reset ||
        ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
        ec == asio::error::no_memory) {
      // Passing conditions: back off briefly and keep serving.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    if (ec) return ec.message();
    noInherit(sock);
    // Past the cap with nobody idle to give way, the new connection closes at once.
    const auto id =
        connections().admit(static_cast<ConnectionRegistry::Socket>(sock.native_handle()), now());
    if (!id) continue;
    sock.set_option(tcp::no_delay(true), ec);
    auto conn =
        std::make_unique<Connection>(std::move(sock), *id, gate, routes, listenAddr, report);
    try {
      std::thread([c = conn.get()] { std::unique_ptr<Connection>(c)->run(); }).detach();
      static_cast<void>(conn.release());  // the thread owns it now
    } catch (const std::system_error&) {
      // Out of threads: this connection is dropped (it leaves before its socket closes).
      connections().leave(*id);
      conn.reset();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace yaro
