#include "api/config_handler.h"

#include <filesystem>

#include "api/json_io.h"
#include "common/utf8.h"
#include "net/gemini_key.h"
#include "net/models.h"
#include "platform/platform.h"
#include "platform/secret_store.h"

namespace yaro {

void handleConfig(App&, const Request& req, Reply& reply) {
  if (req.method == "POST") {
    std::string key;
    if (!readJSONBody(req, kSmallBodyLimit, {{"gemini_key", &key}})) {
      errorReply(reply, "bad json", 400);
      return;
    }
    key = utf8::trim(key);
    const std::string path = geminiKeyPath();
    std::error_code ec;
    std::filesystem::create_directories(platform::toPath(path).parent_path(), ec);
    if (key.empty()) {
      platform::removeSecret(path);
    } else if (!platform::saveSecret(path, key).empty()) {
      errorReply(reply, "write failed", 500);
      return;
    }
    sharedModelCache().clear();
  }
  const std::string key = geminiKey();
  nlohmann::json state;
  state["gemini"] = !key.empty();
  state["hint"] = keyHint(key);
  writeJSON(reply, state);
}

}  // namespace yaro
