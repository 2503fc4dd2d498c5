#include "http/json_reply.h"

#include <utility>

namespace yaro {
namespace {

void setJSON(Reply& reply, std::string body) {
  reply.set("Content-Type", "application/json; charset=utf-8");
  reply.status = 200;
  reply.body = std::move(body);
}

}  // namespace

void writeJSON(Reply& reply, const ordered_json& value) { setJSON(reply, encodeJSON(value)); }
void writeJSON(Reply& reply, const nlohmann::json& value) { setJSON(reply, encodeJSON(value)); }

void writeOK(Reply& reply) { setJSON(reply, "{\"ok\":true}\n"); }

void errorReply(Reply& reply, const std::string& message, int status) {
  reply.status = status;
  reply.erase("Content-Length");
  reply.set("Content-Type", "text/plain; charset=utf-8");
  reply.set("X-Content-Type-Options", "nosniff");
  reply.body = message + "\n";
}

std::string requestBody(const Request& req, std::size_t limit) {
  return req.readBody ? req.readBody(limit) : std::string();
}

bool readJSONBody(const Request& req, std::size_t limit, std::initializer_list<JsonField> fields) {
  return decodeLenient(requestBody(req, limit), fields);
}

}  // namespace yaro
