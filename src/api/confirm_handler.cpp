#include "api/confirm_handler.h"

#include <cstdio>

#include "desktop/desktop.h"
#include "desktop/dispatcher.h"
#include "http/json_reply.h"
#include "platform/local_time.h"

namespace yaro {

std::string pendingId(const std::tm& local, std::int64_t seq) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "p%02d%02d%02d-%lld", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<long long>(seq));
  return buf;
}

std::string addPendingAt(App& app, const std::string& kind, const std::string& arg,
                         const std::string& say, const std::tm& local, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(app.mu);
  // Questions never answered end here, so the map holds no more than one lifetime's worth.
  // Entries come in time order (give or take the moment between reading the clock and taking
  // the lock), so the sweep stops at the first one still alive.
  auto& byExpiry = app.pendingExpiry;
  while (!byExpiry.empty() && now > byExpiry.front().first) {
    app.pending.erase(byExpiry.front().second);
    byExpiry.pop_front();
  }
  std::string id = pendingId(local, ++app.seq);
  const Clock::time_point until = now + kPendingLifetime;
  app.pending[id] = std::make_shared<pendingAction>(pendingAction{id, kind, arg, say, until});
  byExpiry.emplace_back(until, id);
  return id;
}

std::string addPending(App& app, const std::string& kind, const std::string& arg,
                       const std::string& say) {
  const std::tm local = localTimeNow();
  return addPendingAt(app, kind, arg, say, local, Clock::now());
}

ConfirmOutcome confirmPending(App& app, const std::string& id, bool yes, Clock::time_point now,
                              const ActionRunner& runAction) {
  std::shared_ptr<pendingAction> entry;
  {
    std::lock_guard<std::mutex> lock(app.mu);
    if (const auto it = app.pending.find(id); it != app.pending.end()) {
      entry = it->second;
      app.pending.erase(it);
    }
  }
  if (!entry || now > entry->Until) return {"الطلب ده انتهت صلاحيته، قولّي تاني.", false};
  if (!yes) return {"تمام، لغيت الموضوع.", false};
  return {runAction(entry->Kind, entry->Arg), true};
}

void handleConfirm(App& app, const Request& req, Reply& reply) {
  std::string id;
  bool yes = false;
  if (!readJSONBody(req, kSmallBodyLimit, {{"id", &id}, {"yes", &yes}})) {
    ordered_json bad;
    bad["say"] = "حصل خطأ بسيط.";
    writeJSON(reply, bad);
    return;
  }
  const ActionRunner runner = app.ops.runAction
                                  ? app.ops.runAction
                                  : ActionRunner([](const std::string& k, const std::string& a) {
                                      return runAction(systemDesktop(), k, a);
                                    });
  const ConfirmOutcome outcome = confirmPending(app, id, yes, Clock::now(), runner);
  ordered_json out;
  if (outcome.done) out["done"] = true;
  out["say"] = outcome.say;
  writeJSON(reply, out);
}

}  // namespace yaro
