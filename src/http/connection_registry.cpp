#include "http/connection_registry.h"

#include <algorithm>
#include <utility>

namespace yaro {

ConnectionRegistry::ConnectionRegistry(ConnectionLimits limits, std::function<void(Socket)> shut)
    : limits_(limits), shut_(std::move(shut)) {}

void ConnectionRegistry::shutLocked(Entry& e) {
  if (e.shut) return;
  e.shut = true;
  e.deadline = Clock::time_point::max();
  --open_;
  shut_(e.socket);
}

void ConnectionRegistry::setDeadline(Entry& e, Clock::time_point at) {
  e.deadline = at;
  // Deadlines mostly move later, so the watcher is woken only for one due sooner than it plans.
  if (at < watcherWakes_) {
    watcherWakes_ = at;
    wake_.notify_one();
  }
}

std::chrono::milliseconds ConnectionRegistry::headerDeadline() const {
  // Three quarters full is near the cap: headers must then come quickly.
  const bool pressed = open_ >= limits_.cap - limits_.cap / 4;
  return pressed ? std::min(limits_.pressedHeader, limits_.header) : limits_.header;
}

// The connection to shut for a newcomer: the oldest still in its headers, else the one idle
// the longest; none when every connection is busy or on the wire.
ConnectionRegistry::Entry* ConnectionRegistry::evictable() {
  Entry* headers = nullptr;
  Entry* idle = nullptr;
  for (auto& [id, e] : entries_) {
    if (e.shut) continue;
    Entry** pick = e.phase == Phase::headers ? &headers : e.phase == Phase::idle ? &idle : nullptr;
    if (pick && (!*pick || e.since < (*pick)->since)) *pick = &e;
  }
  return headers ? headers : idle;
}

std::optional<ConnectionRegistry::Id> ConnectionRegistry::admit(Socket s, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mu_);
  if (open_ >= limits_.cap) {
    Entry* victim = evictable();
    if (!victim) return std::nullopt;
    shutLocked(*victim);
  }
  const Id id = nextId_++;
  Entry& e = entries_[id];
  e.socket = s;
  e.since = now;
  setDeadline(e, now + headerDeadline());
  ++open_;
  return id;
}

void ConnectionRegistry::requestStarted(Id id, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mu_);
  Entry& e = entries_.at(id);
  if (e.shut) return;
  e.phase = Phase::headers;
  // A first request keeps its deadline counted from accept, and its place in the queue.
  if (!e.fresh) {
    e.since = now;
    setDeadline(e, now + headerDeadline());
  }
  e.fresh = false;
}

void ConnectionRegistry::transferring(Id id, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mu_);
  Entry& e = entries_.at(id);
  if (e.shut) return;
  e.phase = Phase::transferring;
  setDeadline(e, now + limits_.transfer);
}

void ConnectionRegistry::busy(Id id) {
  std::lock_guard<std::mutex> lock(mu_);
  Entry& e = entries_.at(id);
  if (e.shut) return;
  e.phase = Phase::busy;
  e.deadline = Clock::time_point::max();
}

bool ConnectionRegistry::enterRoute(Id id, const std::string& route) {
  std::lock_guard<std::mutex> lock(mu_);
  Entry& e = entries_.at(id);
  exitRouteLocked(e);
  std::size_t& running = routes_[route];
  if (running >= limits_.perRoute) return false;
  ++running;
  e.route = route;
  return true;
}

void ConnectionRegistry::exitRouteLocked(Entry& e) {
  if (e.route.empty()) return;
  const auto it = routes_.find(e.route);
  if (it != routes_.end() && --it->second == 0) routes_.erase(it);
  e.route.clear();
}

void ConnectionRegistry::exitRoute(Id id) {
  std::lock_guard<std::mutex> lock(mu_);
  exitRouteLocked(entries_.at(id));
}

void ConnectionRegistry::idle(Id id, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mu_);
  Entry& e = entries_.at(id);
  if (e.shut) return;
  e.phase = Phase::idle;
  e.since = now;
  setDeadline(e, now + limits_.keepAlive);
}

void ConnectionRegistry::leave(Id id) {
  std::lock_guard<std::mutex> lock(mu_);
  const auto it = entries_.find(id);
  if (it == entries_.end()) return;
  exitRouteLocked(it->second);
  if (!it->second.shut) --open_;
  entries_.erase(it);
}

ConnectionRegistry::Clock::time_point ConnectionRegistry::expireLocked(Clock::time_point now) {
  Clock::time_point next = Clock::time_point::max();
  for (auto& [id, e] : entries_) {
    if (e.shut) continue;
    if (e.deadline <= now) {
      shutLocked(e);
    } else if (e.deadline < next) {
      next = e.deadline;
    }
  }
  return next;
}

ConnectionRegistry::Clock::time_point ConnectionRegistry::expire(Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mu_);
  return expireLocked(now);
}

std::size_t ConnectionRegistry::open() const {
  std::lock_guard<std::mutex> lock(mu_);
  return open_;
}

void ConnectionRegistry::watch() {
  std::unique_lock<std::mutex> lock(mu_);
  while (true) {
    // The lock is held from here into the wait, so no deadline set meanwhile goes unseen.
    watcherWakes_ = expireLocked(Clock::now());
    if (watcherWakes_ == Clock::time_point::max()) {
      wake_.wait(lock);
    } else {
      wake_.wait_until(lock, watcherWakes_);
    }
  }
}

}  // namespace yaro
