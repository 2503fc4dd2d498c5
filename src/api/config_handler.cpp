#include "api/config_handler.h"

#include <filesystem>
#include <optional>

#include "api/app.h"
#include "common/result.h"
#include "common/utf8.h"
#include "http/json_reply.h"
#include "platform/platform.h"
#include "platform/secret_store.h"
#include "services/gemini_key.h"

namespace yaro {
namespace {

// Saves the key, or removes the saved one when it is empty; "" or the error reply's text.
Status storeKey(App& app, const std::string& key) {
  const std::string& path = app.geminiKeyPath;
  std::error_code ec;
  std::filesystem::create_directories(platform::toPath(path).parent_path(), ec);
  if (key.empty()) {
    platform::removeSecret(path);
  } else if (!platform::saveSecret(path, key).ok()) {
    return failure("write failed");
  }
  if (app.forgetModels) app.forgetModels();
  return {};
}

}  // namespace

void handleConfig(App& app, const Request& req, Reply& reply) {
  if (req.method == "POST") {
    std::optional<std::string> given;
    if (!readJSONBody(req, kSmallBodyLimit, {{"gemini_key", &given}})) {
      errorReply(reply, "bad json", 400);
      return;
    }
    // Only a key that was sent changes anything: a body without one (or with null) keeps the
    // saved key, and an empty or blank text removes it.
    if (given) {
      if (const Status stored = storeKey(app, utf8::trim(*given)); !stored.ok()) {
        errorReply(reply, stored.error(), 500);
        return;
      }
    }
  }
  const std::string key = app.geminiKey ? app.geminiKey() : "";
  nlohmann::json state;
  state["gemini"] = !key.empty();
  state["hint"] = keyHint(key);
  writeJSON(reply, state);
}

}  // namespace yaro
