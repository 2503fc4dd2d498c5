#include "api/core_handlers.h"

#include <thread>

#include "api/app.h"
#include "http/instance_proof.h"
#include "http/json_reply.h"
#include "platform/platform.h"

namespace yaro {

void handlePing(App& app, const Request& req, Reply& reply) {
  // A quitting instance is nobody's to hand over to: a start right after «اقفل يارو» waits for
  // the port instead of opening a window onto a server about to end.
  if (app.quitting || app.quit.raised()) {
    errorReply(reply, "quitting", 503);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(app.mu);
    app.lastPing = Clock::now();
  }
  // A start asking whether this is its own instance gets the proof; anyone may ask, and the
  // answer tells them nothing of the key.
  const std::string challenge = req.queryParam(kChallengeParam);
  const auto proof = challenge.empty() ? failure<std::string>("not asked")
                                       : instanceProof(app.accessKey, app.listenAddr, challenge);
  if (!proof.ok()) {
    writeOK(reply);
    return;
  }
  ordered_json out;
  out["ok"] = true;
  out["proof"] = proof.value();
  writeJSON(reply, out);
}

long long uptimeSeconds(const App& app) {
  return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - app.started).count();
}

void handleInfo(App& app, const Request&, Reply& reply) {
  ordered_json info;
  info["ok"] = true;
  info["os"] = platform::osName();
  info["uptime"] = uptimeSeconds(app);
  info["version"] = "1.0";
  writeJSON(reply, info);
}

void handleQuit(App& app, const Request&, Reply& reply) {
  app.quitting = true;
  writeOK(reply);
  // The reply is written when the handler returns; the signal follows 150 ms later.
  std::thread([&app] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    app.quit.raise();
  }).detach();
}

void handleOpen(App&, const Request& req, Reply& reply) {
  std::string url;
  const bool ok = readJSONBody(req, kSmallBodyLimit, {{"url", &url}});
  if (!ok || (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)) {
    errorReply(reply, "bad url", 400);
    return;
  }
  ignoreStatus(platform::openInDefaultBrowser(url), "the page learns nothing of a failure");
  writeOK(reply);
}

void handleLaunch(App& app, const Request&, Reply& reply) {
  auto code = app.launchCodes.issue(Clock::now());
  if (!code.ok()) {
    errorReply(reply, "internal error", 500);
    return;
  }
  ordered_json out;
  out["code"] = code.value();
  writeJSON(reply, out);
}

}  // namespace yaro
