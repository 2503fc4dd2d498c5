#pragma once
// Who may drive the server: the holder of the access key. The key is made fresh by each
// serving instance and kept in access.key beside the log, readable by its owner only. The
// page gets it as a cookie by loading itself with a one-time launch code.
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
constexpr const char* kKeyCookie = "yaro_key";

// `bytes` fresh random bytes as lower-case hex text.
Result<std::string> randomHex(std::size_t bytes);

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

// True when the request carries `key`, as the header or as the cookie.
bool carriesKey(const Request& req, const std::string& key);

// The Set-Cookie value that hands `key` to the page.
std::string keyCookie(const std::string& key);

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

// What the server keeps for the access check: the key of this run (fixed before serving
// starts) and the page's launch codes.
struct AccessGate {
  std::string accessKey;
  LaunchCodes launchCodes;
};

// A page load (GET of "/" or "/index.html" answered 200) that brings a live launch code in its
// "launch" parameter gets `key` as its cookie; the code is spent either way.
void grantByLaunchCode(LaunchCodes& codes, const std::string& key, const Request& req,
                       Reply& reply);

}  // namespace yaro
