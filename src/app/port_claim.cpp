#include "app/port_claim.h"

#include <nlohmann/json.hpp>

#include "app/local_client.h"
#include "common/url.h"
#include "http/access_key.h"
#include "http/instance_proof.h"

namespace yaro {

std::vector<std::string> candidateAddrs(const std::string& addr) {
  const auto parts = splitHostPort(addr);
  if (!parts) return {};
  const int first = parts->port;
  std::vector<std::string> out;
  for (int port = first; port < first + kPortRange && port <= 65535; ++port)
    out.push_back(parts->host + ":" + std::to_string(port));
  return out;
}

PortHolder whoServes(const std::string& addr, const std::string& key,
                     std::chrono::milliseconds timeout) {
  const auto challenge = randomHex(kChallengeBytes);
  if (!challenge.ok()) return PortHolder::silent;
  const auto r = localRequest(
      addr, "GET", std::string("/api/heartbeat?") + kChallengeParam + "=" + challenge.value(), {},
      timeout);
  if (!r.ok() || r.value().status != 200) return PortHolder::silent;
  const auto doc = nlohmann::json::parse(r.value().body, nullptr, false);
  if (!doc.is_object() || !doc.contains("proof") || !doc["proof"].is_string())
    return PortHolder::foreign;
  return provesInstance(key, addr, challenge.value(), doc["proof"].get<std::string>())
             ? PortHolder::ours
             : PortHolder::foreign;
}

std::string codeFromInstance(const std::string& addr, const std::string& key,
                             std::chrono::milliseconds timeout) {
  const auto r = localRequest(addr, "POST", "/api/launch", {{kKeyHeader, key}}, timeout);
  if (!r.ok() || r.value().status != 200) return "";
  const auto doc = nlohmann::json::parse(r.value().body, nullptr, false);
  if (!doc.is_object() || !doc.contains("code") || !doc["code"].is_string()) return "";
  const std::string code = doc["code"];
  // It goes into an address: nothing but the hex text of a code is taken.
  return isHexText(code, kLaunchCodeBytes * 2) ? code : "";
}

}  // namespace yaro
