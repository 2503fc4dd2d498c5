#include "api/ask_handler.h"

#include "api/app.h"
#include "common/utf8.h"
#include "core/phrases.h"
#include "http/json_reply.h"

namespace yaro {

std::string encodeAskResponse(const AskResponse& r) {
  ordered_json j;
  j["say"] = r.Say;
  if (!r.State.empty()) j["state"] = r.State;
  if (r.Video) {
    ordered_json v;
    v["id"] = r.Video->ID;
    v["title"] = r.Video->Title;
    v["duration"] = r.Video->Duration;
    v["thumb"] = r.Video->Thumb;
    j["video"] = v;
  }
  if (!r.Open.empty()) j["open"] = r.Open;
  if (!r.Pending.empty()) j["pending"] = r.Pending;
  if (r.Stop) j["stop"] = true;
  if (!r.Player.empty()) j["player"] = r.Player;
  if (!r.Chips.empty()) j["chips"] = r.Chips;
  return encodeJSON(j);
}

void handleAsk(App& app, const Request& req, Reply& reply) {
  std::string text;
  const std::string body = req.readBody ? req.readBody(kAskBodyLimit) : std::string();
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
