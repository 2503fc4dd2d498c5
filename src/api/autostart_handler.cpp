#include "api/autostart_handler.h"

#include "api/app.h"
#include "http/json_reply.h"

namespace yaro {
namespace {

// The boolean "on" of the body, or nothing when it is missing or not a boolean. The body is
// decoded twice from opposite defaults: a member that was given sets both alike.
std::optional<bool> askedState(const Request& req) {
  const std::string body = requestBody(req, kSmallBodyLimit);
  bool fromFalse = false;
  bool fromTrue = true;
  if (!decodeLenient(body, {{"on", &fromFalse}}) || !decodeLenient(body, {{"on", &fromTrue}}))
    return std::nullopt;
  if (fromFalse != fromTrue) return std::nullopt;
  return fromFalse;
}

}  // namespace

void handleAutostart(App& app, const Request& req, Reply& reply) {
  if (!app.autostartOn || !app.setAutostart) {
    errorReply(reply, "autostart unavailable", 500);
    return;
  }
  if (req.method == "POST") {
    const auto on = askedState(req);
    if (!on) {
      errorReply(reply, "bad json", 400);
      return;
    }
    if (!app.setAutostart(*on).ok()) {
      errorReply(reply, "autostart failed", 500);
      return;
    }
  }
  const auto state = app.autostartOn();
  if (!state.ok()) {
    errorReply(reply, "autostart unreadable", 500);
    return;
  }
  ordered_json out;
  out["on"] = state.value();
  writeJSON(reply, out);
}

}  // namespace yaro
