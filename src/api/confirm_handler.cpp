#include "api/confirm_handler.h"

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
  // Without the desktop (no wiring) nothing could be carried out.
  if (!app.ops.runAction || !readJSONBody(req, kSmallBodyLimit, {{"id", &id}, {"yes", &yes}})) {
    ordered_json bad;
    bad["say"] = "حصل خطأ بسيط.";
    writeJSON(reply, bad);
    return;
  }
  const ConfirmOutcome outcome = confirmPending(app, id, yes, Clock::now(), app.ops.runAction);
  ordered_json out;
  if (outcome.done) out["done"] = true;
  out["say"] = outcome.say;
  writeJSON(reply, out);
}

}  // namespace yaro
