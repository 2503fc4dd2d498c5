#pragma once
#include "http/http_types.h"

namespace yaro {

struct App;

// "/api/tts?text=…": the audio, 400 "no text" or 502 "tts failed".
void handleTTS(App& app, const Request& req, Reply& reply);

}  // namespace yaro
