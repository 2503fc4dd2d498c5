#include "http/access_key.h"

#include <algorithm>
#include <filesystem>

#include "platform/platform.h"
#include "platform/random.h"
#include "platform/secret_store.h"

namespace yaro {
namespace {

constexpr std::size_t kMaxLiveCodes = 16;  // a client asking again and again cannot grow the list

std::string trimSpace(const std::string& s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t b = 0, e = s.size();
  while (b < e && space(s[b])) ++b;
  while (e > b && space(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Every value of the cookie `name` in a Cookie header ("a=1; b=2").
std::vector<std::string> cookieValues(const std::string& header, const std::string& name) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= header.size()) {
    std::size_t end = header.find(';', start);
    if (end == std::string::npos) end = header.size();
    const std::string pair = trimSpace(header.substr(start, end - start));
    const std::size_t eq = pair.find('=');
    if (eq != std::string::npos && trimSpace(pair.substr(0, eq)) == name)
      out.push_back(trimSpace(pair.substr(eq + 1)));
    start = end + 1;
  }
  return out;
}

bool isCookieHeader(const std::string& name) {
  std::string lower = name;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "cookie";
}

}  // namespace

std::string hexText(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char b : bytes) {
    const auto c = static_cast<unsigned char>(b);
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

Result<std::string> randomHex(std::size_t bytes) {
  YARO_TRY_ASSIGN(const auto raw, platform::randomBytes(bytes));
  return success(hexText(raw));
}

bool isHexText(const std::string& text, std::size_t length) {
  return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

bool sameSecret(const std::string& expected, const std::string& given) {
  if (expected.empty() || given.size() != expected.size()) return false;
  // Every byte is compared, so the time says nothing about where a guess went wrong.
  volatile unsigned char diff = 0;
  for (std::size_t i = 0; i < expected.size(); ++i)
    diff = diff | static_cast<unsigned char>(expected[i] ^ given[i]);
  return diff == 0;
}

std::string accessKeyPath() {
  const std::string folder = platform::yaroFolder();
  return folder.empty() ? "" : platform::joinPath({folder, "access.key"});
}

Result<NewKey> createAccessKey(const std::string& path) {
  YARO_TRY_ASSIGN(const std::string key, randomHex(kAccessKeyBytes));
  NewKey out{key, {}};
  if (path.empty()) {
    out.written = failure("no per-user folder");
    return success(std::move(out));
  }
  std::error_code ec;
  std::filesystem::create_directories(platform::toPath(path).parent_path(), ec);
  platform::removeStaleTemporaries(path);  // copies of old keys a crash left
  out.written = platform::writeFileAtomic(path, key);
  return success(std::move(out));
}

Status dropStaleAccessKey(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  const auto file = platform::toPath(path);
  if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
  if (readAccessKey(path).ok())
    return failure("the previous key is still in " + path + (ec ? ": " + ec.message() : ""));
  return {};
}

Result<std::string> readAccessKey(const std::string& path) {
  if (path.empty()) return failure<std::string>("no per-user folder");
  const auto content = platform::readSecretFile(path);
  if (!content) return failure<std::string>("cannot read the key file");
  std::string key = trimSpace(*content);
  if (!isHexText(key, kAccessKeyBytes * 2)) return failure<std::string>("malformed key file");
  return success(std::move(key));
}

bool carriesKey(const Request& req, const std::string& key) {
  return sameSecret(key, req.header(kKeyHeader));
}

std::vector<std::string> requestCookies(const Request& req, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& [header, value] : req.headers) {
    if (!isCookieHeader(header)) continue;
    for (auto& v : cookieValues(value, name)) out.push_back(std::move(v));
  }
  return out;
}

std::string windowCookie(const std::string& token) {
  return std::string(kWindowCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict";
}

Result<std::string> WindowTokens::issue() {
  auto token = randomHex(kWindowTokenBytes);
  if (!token.ok()) return token;
  std::lock_guard<std::mutex> lock(mu_);
  if (live_.size() >= kMaxWindowTokens) live_.erase(live_.begin());
  live_.push_back(token.value());
  return token;
}

bool WindowTokens::admits(const std::string& token) const {
  std::lock_guard<std::mutex> lock(mu_);
  bool found = false;
  // Every live token is compared, so the time says nothing about which one came close.
  for (const auto& t : live_) found = sameSecret(t, token) || found;
  return found;
}

void WindowTokens::revoke(const std::string& token) {
  std::lock_guard<std::mutex> lock(mu_);
  std::erase_if(live_, [&](const std::string& t) { return sameSecret(t, token); });
}

bool admitted(const AccessGate& gate, const Request& req) {
  if (carriesKey(req, gate.accessKey)) return true;
  bool found = false;
  for (const auto& v : requestCookies(req, kWindowCookie))
    found = gate.windowTokens.admits(v) || found;
  return found;
}

Result<std::string> LaunchCodes::issue(Clock::time_point now) {
  auto code = randomHex(kLaunchCodeBytes);
  if (!code.ok()) return code;
  std::lock_guard<std::mutex> lock(mu_);
  std::erase_if(live_, [&](const auto& c) { return c.second <= now; });
  if (live_.size() >= kMaxLiveCodes) live_.erase(live_.begin());
  live_.emplace_back(code.value(), now + kLaunchCodeLife);
  return code;
}

bool LaunchCodes::redeem(const std::string& code, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto it = live_.begin(); it != live_.end(); ++it) {
    if (!sameSecret(it->first, code)) continue;
    const bool alive = now < it->second;
    live_.erase(it);
    return alive;
  }
  return false;
}

void grantByLaunchCode(AccessGate& gate, const Request& req, Reply& reply) {
  if (req.method != "GET" || reply.status != 200) return;
  if (req.path != "/" && req.path != "/index.html") return;
  const std::string code = req.queryParam("launch");
  if (code.empty() || !gate.launchCodes.redeem(code, Clock::now())) return;
  const auto token = gate.windowTokens.issue();
  if (token.ok()) reply.set("Set-Cookie", windowCookie(token.value()));
}

}  // namespace yaro
