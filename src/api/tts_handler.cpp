#include "api/tts_handler.h"

#include "api/app.h"
#include "common/utf8.h"
#include "http/json_reply.h"

namespace yaro {

void handleTTS(App& app, const Request& req, Reply& reply) {
  const std::string text = utf8::trim(req.queryParam("text"));
  if (text.empty()) {
    errorReply(reply, "no text", 400);
    return;
  }
  auto audio = app.speak ? app.speak(text) : failure<std::string>("no voice");
  if (!audio.ok()) {
    errorReply(reply, "tts failed", 502);
    return;
  }
  reply.status = 200;
  reply.set("Content-Type", "audio/mpeg");
  reply.set("Cache-Control", "no-store");
  reply.body = std::move(audio.value());
}

}  // namespace yaro
