#include "app/wiring.h"

#include "api/app.h"
#include "api/confirm_handler.h"
#include "api/routes.h"
#include "core/catalogues.h"
#include "core/clock_lines.h"
#include "core/music.h"
#include "desktop/dispatcher.h"
#include "platform/http_client.h"
#include "services/local_clock.h"
#include "services/tts.h"
#include "services/weather.h"

namespace yaro {

Services::Services(const Settings& s)
    : videos(s.videoSiteHost, s.thumbnailHost, platform::httpFetch,
             [] { return std::chrono::steady_clock::now(); }),
      replies{s.geminiApiHost, s.textServiceHost, s.textServiceDomain, {}},
      conversation([] { return std::chrono::steady_clock::now(); }) {}

Wiring wire(App& app, const Settings& s) {
  auto services = std::make_unique<Services>(s);
  CascadeOps& ops = app.ops;
  const Desktop desktop = systemDesktop();

  // The order matters once: music detection copies the catalogue look-ups for its veto, so
  // the catalogues come first.
  registerCatalogues(ops, s.sites);
  ops.runAction = [desktop](const Action& action) { return runAction(desktop, action); };
  ops.findFile = [desktop](const std::string& name) { return findUserFile(desktop, name); };
  ops.addPending = [&app](ActionKind kind, const std::string& arg, const std::string& say) {
    return addPending(app, kind, arg, say);
  };
  registerConversation(ops, services->replies, services->conversation);
  ops.playerQueue = &services->playerQueue;
  registerClockLines(ops, localNow);
  registerWeather(ops, platform::httpFetch, s.weatherApiHost, s.geocodingApiHost,
                  [] { return std::chrono::steady_clock::now(); });
  registerYouTube(ops, services->videos);
  registerMusic(ops);
  ops.webSearchUrl = s.webSearchUrl;

  app.speak = [host = s.ttsHost](const std::string& text) { return googleTTS(host, text); };
  app.forgetModels = [&models = services->replies.models] { models.clear(); };
  return Wiring{std::move(services), buildRoutes(app)};
}

}  // namespace yaro
