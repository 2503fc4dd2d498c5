#include "api/routes.h"

#include "api/app.h"
#include "api/ask_handler.h"
#include "api/autostart_handler.h"
#include "api/config_handler.h"
#include "api/confirm_handler.h"
#include "api/core_handlers.h"
#include "api/reminder_handlers.h"
#include "api/tts_handler.h"
#include "api/weather_handler.h"
#include "api/yt_handler.h"

namespace yaro {

std::vector<Route> buildRoutes(App& app) {
  using AppHandler = void (*)(App&, const Request&, Reply&);
  const auto with = [&app](AppHandler h) -> Handler {
    return [&app, h](const Request& req, Reply& reply) { h(app, req, reply); };
  };
  return {
      {"/api/ask", with(handleAsk), Methods::postOnly},
      {"/api/confirm", with(handleConfirm), Methods::postOnly},
      {"/api/heartbeat", with(handlePing)},
      {"/api/tts", with(handleTTS)},
      {"/api/yt", with(handleYT)},
      {"/api/weather", with(handleWeather)},
      {"/api/quit", with(handleQuit), Methods::postOnly},
      {"/api/info", with(handleInfo)},
      {"/api/open", with(handleOpen), Methods::postOnly},
      {"/api/config", with(handleConfig), Methods::readOrPost},
      {"/api/launch", with(handleLaunch), Methods::postOnly},
      {"/api/reminders", with(handleReminders)},
      {"/api/events", with(handleEvents)},
      {"/api/reminders/ack", with(handleReminderAck), Methods::postOnly},
      {"/api/reminders/snooze", with(handleReminderSnooze), Methods::postOnly},
      {"/api/reminders/cancel", with(handleReminderCancel), Methods::postOnly},
      {"/api/autostart", with(handleAutostart), Methods::readOrPost},
  };
}

}  // namespace yaro
