#include "host/routes.h"

#include "actions/registration.h"
#include "api/ask_handler.h"
#include "api/confirm_handler.h"
#include "api/core_handlers.h"
#include "host/app.h"

namespace yaro {

std::vector<Route> buildRoutes() {
  return {
      {"/api/ask", handleAsk},
      {"/api/confirm", handleConfirm},
      {"/api/heartbeat", handlePing},
      {"/api/quit", handleQuit},
      {"/api/info", handleInfo},
      {"/api/open", handleOpen},
  };
}

void registerOperations(App& app) { registerDesktop(app); }

}  // namespace yaro
