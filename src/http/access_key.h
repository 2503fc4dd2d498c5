#pragma once
// Who may drive the server: the holder of the access key, or a window that was let in. The key
// is made fresh by each serving instance and kept in access.key beside the log, readable by its
// owner only; local tools send it as a header. A window never sees it: loading the page with a
// one-time launch code gets the window a token of its own as a cookie, which this run alone
// knows (browsers send a cookie to every port of a host, so the key must never be one).
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "common/result.h"
#include "http/http_types.h"

namespace yaro {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kAccessKeyBytes = 32;   // 256 bits, 64 hex characters
constexpr std::size_t kLaunchCodeBytes = 16;  // 128 bits, 32 hex characters
constexpr std::chrono::seconds kLaunchCodeLife{60};
constexpr const char* kKeyHeader = "X-Yaro-Key";
constexpr const char* kWindowCookie = "yaro_window";
constexpr std::size_t kWindowTokenBytes = 32;
constexpr std::size_t kMaxWindowTokens = 32;  // the oldest window's token lapses past this

// `bytes` fresh random bytes as lower-case hex text.
Result<std::string> randomHex(std::size_t bytes);

// `bytes` as lower-case hex text.
std::string hexText(const std::string& bytes);

// True when `text` is exactly `length` hex digits.
bool isHexText(const std::string& text, std::size_t length);

// Equality that takes the same time wherever the texts differ; an empty `expected` never matches.
bool sameSecret(const std::string& expected, const std::string& given);

// <per-user folder>/Yaro/access.key, or "" when no per-user folder is known.
std::string accessKeyPath();

// Makes a new key and writes it to `path` atomically, owner-only. The key is returned even when
// the file could not be written (`written` then says why), since the page needs no file.
struct NewKey {
  std::string key;
  Status written;
};
Result<NewKey> createAccessKey(const std::string& path);

// After a failed write of the key file: removes the previous run's key from `path`, so no local
// tool finds a key this run does not accept. Fails when a readable key is still there.
Status dropStaleAccessKey(const std::string& path);

// The key a running instance wrote to `path`.
Result<std::string> readAccessKey(const std::string& path);

// True when the request carries `key` as the header.
bool carriesKey(const Request& req, const std::string& key);

// Every value of the cookie `name` the request carries, in every Cookie header.
std::vector<std::string> requestCookies(const Request& req, const std::string& name);

// The Set-Cookie value that hands a window its token.
std::string windowCookie(const std::string& token);

// One-time launch codes, each valid for a minute after it was made.
class LaunchCodes {
 public:
  Result<std::string> issue(Clock::time_point now);
  // True once for a live code; a used, expired or unknown code gives false.
  bool redeem(const std::string& code, Clock::time_point now);

 private:
  std::mutex mu_;
  std::vector<std::pair<std::string, Clock::time_point>> live_;  // code, end of life
};

// The windows let in during this run, each by a token of its own. Tokens live in memory only, so
// they are worthless once the run ends; one can be revoked without touching the key or the
// other windows.
class WindowTokens {
 public:
  Result<std::string> issue();
  bool admits(const std::string& token) const;
  void revoke(const std::string& token);

 private:
  mutable std::mutex mu_;
  std::vector<std::string> live_;  // oldest first
};

// What the server keeps for the access check: the key of this run and the address it serves
// (both fixed before serving starts), the page's launch codes and the windows' tokens.
struct AccessGate {
  std::string accessKey;
  std::string listenAddr;
  LaunchCodes launchCodes;
  WindowTokens windowTokens;
};

// True when the request carries the key as the header, or a live window token as the cookie.
bool admitted(const AccessGate& gate, const Request& req);

// A page load (GET of "/" or "/index.html" answered 200) that brings a live launch code in its
// "launch" parameter gets a new window token as its cookie; the code is spent either way.
void grantByLaunchCode(AccessGate& gate, const Request& req, Reply& reply);

}  // namespace yaro
