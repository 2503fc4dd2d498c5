#include "api/confirm_handler.h"

#include "desktop/desktop.h"
#include "desktop/dispatcher.h"
#include "http/json_reply.h"
#include "platform/local_time.h"

namespace yaro {

std::string addPending(App& app, ActionKind kind, const std::string& arg, const std::string& say) {
  const std::tm local = localTimeNow();
  return addPendingAt(app, kind, arg, say, local, Clock::now());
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
  const ActionRunner runner =
      app.ops.runAction
          ? app.ops.runAction
          : ActionRunner([](const Action& a) { return runAction(systemDesktop(), a); });
  const ConfirmOutcome outcome = confirmPending(app, id, yes, Clock::now(), runner);
  ordered_json out;
  if (outcome.done) out["done"] = true;
  out["say"] = outcome.say;
  writeJSON(reply, out);
}

}  // namespace yaro
