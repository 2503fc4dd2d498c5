#include "host/routes.h"

#include "actions/registration.h"
#include "api/ask_handler.h"
#include "api/config_handler.h"
#include "api/confirm_handler.h"
#include "api/core_handlers.h"
#include "host/app.h"
#include "net/llm_reply.h"
#include "net/tts.h"

namespace yaro {

std::vector<Route> buildRoutes() {
  return {
      {"/api/ask", handleAsk},
      {"/api/confirm", handleConfirm},
      {"/api/heartbeat", handlePing},
      {"/api/tts", handleTTS},
      {"/api/quit", handleQuit},
      {"/api/info", handleInfo},
      {"/api/open", handleOpen},
      {"/api/config", handleConfig},
  };
}

void registerOperations(App& app) {
  registerDesktop(app);
  registerConversation(app.ops);
}

}  // namespace yaro
