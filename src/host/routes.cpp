#include "host/routes.h"

#include "actions/registration.h"
#include "api/ask_handler.h"
#include "api/config_handler.h"
#include "api/confirm_handler.h"
#include "api/core_handlers.h"
#include "api/weather_handler.h"
#include "api/yt_handler.h"
#include "host/app.h"
#include "net/everyday_ops.h"
#include "net/llm_reply.h"
#include "net/tts.h"

namespace yaro {

std::vector<Route> buildRoutes() {
  return {
      {"/api/ask", handleAsk, Methods::postOnly},
      {"/api/confirm", handleConfirm, Methods::postOnly},
      {"/api/heartbeat", handlePing},
      {"/api/tts", handleTTS},
      {"/api/yt", handleYT},
      {"/api/weather", handleWeather},
      {"/api/quit", handleQuit, Methods::postOnly},
      {"/api/info", handleInfo},
      {"/api/open", handleOpen, Methods::postOnly},
      {"/api/config", handleConfig, Methods::readOrPost},
      {"/api/launch", handleLaunch, Methods::postOnly},
  };
}

void registerOperations(App& app) {
  registerDesktop(app);
  registerConversation(app.ops);
  // After registerDesktop: the music veto copies the catalogue look-ups registered there.
  registerEverydayOps(app.ops);
}

}  // namespace yaro
