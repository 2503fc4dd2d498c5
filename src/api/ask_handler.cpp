#include "api/ask_handler.h"

#include "api/app.h"
#include "common/utf8.h"
#include "core/phrases.h"
#include "http/json_reply.h"

namespace yaro {

std::string encodeAskResponse(const AskResponse& r) {
  ordered_json j;
  j["say"] = r.say;
  if (!r.state.empty()) j["state"] = r.state;
  if (r.video) {
    ordered_json v;
    v["id"] = r.video->id;
    v["title"] = r.video->title;
    v["duration"] = r.video->duration;
    v["thumb"] = r.video->thumb;
    j["video"] = v;
  }
  if (!r.open.empty()) j["open"] = r.open;
  if (!r.pending.empty()) j["pending"] = r.pending;
  if (r.stop) j["stop"] = true;
  if (!r.player.empty()) j["player"] = r.player;
  if (!r.chips.empty()) j["chips"] = r.chips;
  return encodeJSON(j);
}

void handleAsk(App& app, const Request& req, Reply& reply) {
  std::string text;
  const std::string body = requestBody(req, kAskBodyLimit);
  const bool ok = decodeLenient(body, {{"text", &text}});
  text = utf8::trim(text);
  if (!ok || text.empty()) {
    ordered_json idle;
    idle["say"] = phrases::kSayNothingHeard;
    idle["state"] = "idle";
    writeJSON(reply, idle);
    return;
  }
  // The player member is read on its own: one of a wrong type means no player, never a turn
  // that was not heard.
  std::string player;
  decodeLenient(body, {{"player", &player}});
  reply.set("Content-Type", "application/json; charset=utf-8");
  reply.body = encodeAskResponse(ask(app.ports, text, parsePlayerState(player)));
}

}  // namespace yaro
