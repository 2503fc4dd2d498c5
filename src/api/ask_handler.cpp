#include "api/ask_handler.h"

#include "api/json_io.h"
#include "common/utf8.h"
#include "host/app.h"
#include "intent/phrases.h"

namespace yaro {

void handleAsk(App& app, const Request& req, Reply& reply) {
  std::string text;
  const bool ok = readJSONBody(req, kAskBodyLimit, {{"text", &text}});
  text = utf8::trim(text);
  if (!ok || text.empty()) {
    ordered_json idle;
    idle["say"] = phrases::kSayNothingHeard;
    idle["state"] = "idle";
    writeJSON(reply, idle);
    return;
  }
  reply.set("Content-Type", "application/json; charset=utf-8");
  reply.body = encodeAskResponse(ask(app.ops, text));
}

}  // namespace yaro
