#pragma once
// The server's live connections and their deadlines. A connection is idle while it waits for
// the first byte of a request (evictable, with the keep-alive deadline, or the header deadline
// when nothing has arrived since accept), in its headers until they are whole (evictable, with
// the header deadline), transferring while a body or a reply is on the wire (a deadline, never
// evicted), and busy while a handler runs (no deadline at all: a chat that waits on a slow
// service is never cut). Blocking socket reads cannot time out on their own, so a connection
// past its deadline is shut down, which wakes its blocked read.
//
// What keeps the page reachable when something floods the server: at the cap the oldest
// connection still sending its headers gives way first (a trickle of header bytes holds
// nothing), then the one idle the longest; near the cap headers get a shorter deadline; and
// no one route may run more than a few handlers at once, so requests hanging on one slow
// service leave room for the heartbeat and the rest.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace yaro {

struct ConnectionLimits {
  std::size_t cap = 128;                    // connections open at once
  std::chrono::milliseconds header{10000};  // from accept or a request's first byte to its headers
  std::chrono::milliseconds keepAlive{60000};     // from a reply to the next request's first byte
  std::chrono::milliseconds transfer{10000};      // a request body, or a reply, on the wire
  std::chrono::milliseconds pressedHeader{2000};  // the header deadline near the cap
  std::size_t perRoute = 32;                      // handlers of one route running at once
};

class ConnectionRegistry {
 public:
  using Clock = std::chrono::steady_clock;
  using Socket = std::uintptr_t;  // the native handle; the registry only ever shuts it down
  using Id = std::uint64_t;

  // `shut` shuts a socket down in both directions; it runs under the registry's lock, so a
  // connection that has left (and may have closed its socket) is never shut.
  ConnectionRegistry(ConnectionLimits limits, std::function<void(Socket)> shut);

  // A new connection. At the cap the one idle the longest is shut to make room; with none idle
  // the answer is empty and the caller closes the new socket at once.
  std::optional<Id> admit(Socket s, Clock::time_point now);
  // The first byte of a request arrived: its headers are due by the header deadline.
  void requestStarted(Id id, Clock::time_point now);
  // A body or a reply goes over the wire, due within the transfer deadline.
  void transferring(Id id, Clock::time_point now);
  // A handler runs, or waits between writes of a stream: no deadline.
  void busy(Id id);
  // A handler of `route` is about to run: false (and nothing counted) when that route already
  // runs its share, so the caller answers "busy" instead.
  bool enterRoute(Id id, const std::string& route);
  // The handler entered with enterRoute ended.
  void exitRoute(Id id);
  // A reply went out; the connection waits for the next request.
  void idle(Id id, Clock::time_point now);
  // The connection ends; call before its socket closes.
  void leave(Id id);

  // Shuts every connection past its deadline; returns the next deadline (max when none).
  Clock::time_point expire(Clock::time_point now);
  // Connections counted against the cap (those shut but not yet gone are not).
  std::size_t open() const;

  // Runs expire() whenever a deadline passes; never returns. Start it on a thread of its own.
  void watch();

 private:
  enum class Phase { idle, headers, transferring, busy };
  struct Entry {
    Socket socket = 0;
    Phase phase = Phase::idle;
    bool fresh = true;  // no request has started yet
    bool shut = false;
    Clock::time_point deadline = Clock::time_point::max();
    Clock::time_point since{};  // when it fell idle, or its request started
    std::string route;          // the route whose handler runs, if any
  };

  void setDeadline(Entry& e, Clock::time_point at);
  void shutLocked(Entry& e);
  void exitRouteLocked(Entry& e);
  std::chrono::milliseconds headerDeadline() const;
  Entry* evictable();
  Clock::time_point expireLocked(Clock::time_point now);

  const ConnectionLimits limits_;
  const std::function<void(Socket)> shut_;
  mutable std::mutex mu_;
  std::condition_variable wake_;
  std::map<Id, Entry> entries_;
  Id nextId_ = 1;
  std::size_t open_ = 0;
  std::map<std::string, std::size_t> routes_;  // handlers running, by route
  Clock::time_point watcherWakes_ = Clock::time_point::max();
};

}  // namespace yaro
