#include "core/pending.h"

#include <cstdio>

namespace yaro {

std::string pendingId(const std::tm& local, std::int64_t seq) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "p%02d%02d%02d-%lld", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<long long>(seq));
  return buf;
}

std::string addPendingAt(PendingStore& store, ActionKind kind, const std::string& arg,
                         const std::string& say, const std::tm& local, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(store.mu);
  // Questions never answered end here, so the map holds no more than one lifetime's worth.
  // Entries come in time order (give or take the moment between reading the clock and taking
  // the lock), so the sweep stops at the first one still alive.
  auto& byExpiry = store.pendingExpiry;
  while (!byExpiry.empty() && now > byExpiry.front().first) {
    store.pending.erase(byExpiry.front().second);
    byExpiry.pop_front();
  }
  std::string id = pendingId(local, ++store.seq);
  const Clock::time_point until = now + kPendingLifetime;
  store.pending[id] = std::make_shared<PendingAction>(PendingAction{id, kind, arg, say, until});
  byExpiry.emplace_back(until, id);
  return id;
}

ConfirmOutcome confirmPending(PendingStore& store, const std::string& id, bool yes,
                              Clock::time_point now, const ActionRunner& runAction) {
  std::shared_ptr<PendingAction> entry;
  {
    std::lock_guard<std::mutex> lock(store.mu);
    if (const auto it = store.pending.find(id); it != store.pending.end()) {
      entry = it->second;
      store.pending.erase(it);
    }
  }
  if (!entry || now > entry->until) return {kSayConfirmExpired, false};
  if (!yes) return {kSayConfirmDropped, false};
  return {runAction(Action{entry->kind, entry->arg, {}}), true};
}

}  // namespace yaro
