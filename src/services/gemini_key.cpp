#include "services/gemini_key.h"

#include <vector>

#include "common/utf8.h"
#include "platform/platform.h"
#include "platform/secret_store.h"

namespace yaro {

std::string geminiKeyPathFor(const std::string& localAppData, const std::string& home) {
  if (!localAppData.empty()) return platform::joinPath({localAppData, "Yaro", "gemini.txt"});
  return platform::joinPath({home, ".yaro", "gemini.txt"});
}

std::string geminiKeyPath() {
  // USERPROFILE on Linux too, so the same tests drive both builds; HOME is the Linux default.
  std::string home = platform::getEnv("USERPROFILE");
  if (home.empty() && platform::osName() != std::string("windows")) home = platform::getEnv("HOME");
  return geminiKeyPathFor(platform::getEnv("LOCALAPPDATA"), home);
}

std::string geminiKey() {
  std::string key = utf8::trim(platform::getEnv("GEMINI_API_KEY"));
  if (!key.empty()) return key;
  const auto stored = platform::loadSecret(geminiKeyPath());
  return stored ? utf8::trim(*stored) : "";
}

std::string keyHint(const std::string& key) {
  // Where each character starts, so the hint never splits one.
  std::vector<std::size_t> starts;
  for (std::size_t pos = 0; pos < key.size();) {
    starts.push_back(pos);
    utf8::decode(key, pos);
  }
  if (starts.size() < kHintMinChars) return "";
  return key.substr(0, starts[4]) + "\u2026" + key.substr(starts[starts.size() - 3]);
}

}  // namespace yaro
