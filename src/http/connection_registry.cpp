#include "http/connection_registry.h"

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

std::optional<ConnectionRegistry::Id> ConnectionRegistry::admit(Socket s, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mu_);
  if (open_ >= limits_.cap) {
    Entry* oldest = nullptr;
    for (auto& [id, e] : entries_) {
      if (!e.shut && e.phase == Phase::idle && (!oldest || e.idleSince < oldest->idleSince))
        oldest = &e;
    }
    if (!oldest) return std::nullopt;
    shutLocked(*oldest);
  }
  const Id id = nextId_++;
  Entry& e = entries_[id];
  e.socket = s;
  e.idleSince = now;
  setDeadline(e, now + limits_.header);
  ++open_;
  return id;
}

void ConnectionRegistry::requestStarted(Id id, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mu_);
  Entry& e = entries_.at(id);
  if (e.shut) return;
  e.phase = Phase::reading;
  // A first request keeps the deadline counted from accept.
  if (!e.fresh) setDeadline(e, now + limits_.header);
  e.fresh = false;
}

void ConnectionRegistry::transferring(Id id, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mu_);
  Entry& e = entries_.at(id);
  if (e.shut) return;
  e.phase = Phase::reading;
  setDeadline(e, now + limits_.transfer);
}

void ConnectionRegistry::busy(Id id) {
  std::lock_guard<std::mutex> lock(mu_);
  Entry& e = entries_.at(id);
  if (e.shut) return;
  e.phase = Phase::busy;
  e.deadline = Clock::time_point::max();
}

void ConnectionRegistry::idle(Id id, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mu_);
  Entry& e = entries_.at(id);
  if (e.shut) return;
  e.phase = Phase::idle;
  e.idleSince = now;
  setDeadline(e, now + limits_.keepAlive);
}

void ConnectionRegistry::leave(Id id) {
  std::lock_guard<std::mutex> lock(mu_);
  const auto it = entries_.find(id);
  if (it == entries_.end()) return;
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
