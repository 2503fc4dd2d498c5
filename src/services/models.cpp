#include "services/models.h"

#include <algorithm>

#include "common/utf8.h"
#include "services/reply_json.h"

namespace yaro {
namespace {

constexpr std::size_t kListLimit = 5;
constexpr std::size_t kCatalogueBodyLimit = 4 << 20;

bool has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The name goes into the request path as it is: nothing that could start a new segment, a
// query or an escape gets there.
bool plainName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum && c != '.' && c != '-' && c != '_') return false;
  }
  return true;
}

}  // namespace

int modelScore(std::string_view name) {
  const std::string n = utf8::lower(name);
  int score = has(n, "flash") ? 50 : 0;
  if (has(n, "latest")) score += 25;
  if (has(n, "pro")) score += 5;
  if (has(n, "preview") || has(n, "exp")) score -= 20;
  if (has(n, "lite")) score -= 8;
  return score;
}

const std::vector<std::string>& defaultModels() {
  static const std::vector<std::string> names = {"gemini-2.5-flash", "gemini-2.0-flash",
                                                 "gemini-1.5-flash"};
  return names;
}

std::vector<std::string> rankCatalogue(std::string_view body) {
  const auto models = readCatalogue(body);
  if (!models.ok()) return {};
  std::vector<std::string> flash, pro;
  for (const auto& m : models.value()) {
    if (std::find(m.methods.begin(), m.methods.end(), "generateContent") == m.methods.end())
      continue;
    std::string name = m.name;
    if (name.rfind("models/", 0) == 0) name.erase(0, 7);
    if (!plainName(name)) continue;
    const std::string n = utf8::lower(name);
    if (has(n, "embedding") || has(n, "aqa") || has(n, "image") || has(n, "tts")) continue;
    if (has(n, "flash"))
      flash.push_back(std::move(name));
    else if (has(n, "pro"))
      pro.push_back(std::move(name));
  }
  std::stable_sort(flash.begin(), flash.end(), [](const std::string& a, const std::string& b) {
    return modelScore(a) > modelScore(b);
  });
  flash.insert(flash.end(), pro.begin(), pro.end());
  if (flash.size() > kListLimit) flash.resize(kListLimit);
  return flash;
}

std::optional<std::vector<std::string>> ModelCache::lookup(const std::string& forKey,
                                                           clock::time_point now) {
  std::lock_guard<std::mutex> lock(mu);
  if (list.empty() || key != forKey || now - storedAt >= kLifetime) return std::nullopt;
  return list;
}

void ModelCache::store(const std::string& forKey, clock::time_point now,
                       std::vector<std::string> names) {
  std::lock_guard<std::mutex> lock(mu);
  key = forKey;
  storedAt = now;
  list = std::move(names);
}

void ModelCache::clear() {
  std::lock_guard<std::mutex> lock(mu);
  list.clear();
}

std::vector<std::string> geminiModels(const HttpFetch& fetch, const std::string& geminiApiHost,
                                      ModelCache& cache, const std::string& key) {
  if (auto hit = cache.lookup(key, ModelCache::clock::now())) return *hit;
  platform::HttpRequest req;
  req.url = geminiApiHost + "/v1beta/models?pageSize=100";
  req.headers = {{"x-goog-api-key", key}};
  req.followRedirects = false;  // the key must not follow a redirect to another host
  req.maxBody = kCatalogueBodyLimit;
  const auto res = fetch(req);
  if (!res.ok()) return defaultModels();
  std::vector<std::string> names = rankCatalogue(res.value().body);
  if (names.empty()) return defaultModels();
  cache.store(key, ModelCache::clock::now(), names);
  return names;
}

}  // namespace yaro
