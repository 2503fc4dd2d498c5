#include "http/static_files.h"

#include "http/json_reply.h"
#include "http/web_assets.h"

namespace yaro {
namespace {

const char* contentType(std::string_view name) {
  auto ends = [&](std::string_view ext) {
    return name.size() >= ext.size() && name.substr(name.size() - ext.size()) == ext;
  };
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".js")) return "text/javascript; charset=utf-8";
  if (ends(".css")) return "text/css; charset=utf-8";
  return "application/octet-stream";
}

}  // namespace

void serveStatic(const Request& req, Reply& reply) {
  std::string_view name = req.path;
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (name.empty()) name = "index.html";
  for (std::size_t i = 0; i < kWebFileCount; ++i) {
    if (kWebFiles[i].name != name) continue;
    reply.status = 200;
    reply.set("Content-Type", contentType(name));
    reply.body = std::string(kWebFiles[i].data);
    return;
  }
  errorReply(reply, "404 page not found", 404);
}

}  // namespace yaro
