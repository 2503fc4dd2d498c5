#include "api/confirm_handler.h"

#include "core/power_schedule.h"
#include "core/reminder_words.h"
#include "http/json_reply.h"
#include "platform/local_time.h"
#include "services/reminder_store.h"

namespace yaro {

namespace {

// A shutdown or restart confirmed with a time is filed with the reminders, which carry it out
// when it falls due; any other action runs now.
ActionRunner runOrSchedule(App& app) {
  return [&app](const Action& action) -> std::string {
    const bool power = action.kind == ActionKind::shutdown || action.kind == ActionKind::restart;
    if (!power || action.arg.empty()) return app.ports.desktop.runAction(action);
    // A time was asked for: never now, even when it cannot be filed.
    const auto intent = powerScheduleIntent(action.kind, action.arg);
    if (!intent || !app.reminders) return kReminderUnparsed;
    return app.reminders->answer(*intent);
  };
}

}  // namespace

std::string addPending(App& app, ActionKind kind, const std::string& arg, const std::string& say) {
  const std::tm local = localTimeNow();
  return addPendingAt(app, kind, arg, say, local, Clock::now());
}

void handleConfirm(App& app, const Request& req, Reply& reply) {
  std::string id;
  bool yes = false;
  // Without the desktop (no wiring) nothing could be carried out.
  if (!app.ports.desktop.runAction ||
      !readJSONBody(req, kSmallBodyLimit, {{"id", &id}, {"yes", &yes}})) {
    ordered_json bad;
    bad["say"] = "حصل خطأ بسيط.";
    writeJSON(reply, bad);
    return;
  }
  const ConfirmOutcome outcome = confirmPending(app, id, yes, Clock::now(), runOrSchedule(app));
  ordered_json out;
  if (outcome.done) out["done"] = true;
  out["say"] = outcome.say;
  writeJSON(reply, out);
}

}  // namespace yaro
