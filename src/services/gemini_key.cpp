#include "services/gemini_key.h"

#include <utility>
#include <vector>

#include "common/utf8.h"
#include "platform/platform.h"
#include "platform/secret_store.h"

namespace yaro {

std::string geminiKeyPathFor(const std::string& localAppData, const std::string& home) {
  if (!localAppData.empty()) return platform::joinPath({localAppData, "Yaro", "gemini.txt"});
  return platform::joinPath({home, ".yaro", "gemini.txt"});
}

GeminiKeyReader geminiKeyReader(GeminiKeySource source) {
  return [fromEnvironment = utf8::trim(source.fromEnvironment),
          path = std::move(source.filePath)]() -> std::string {
    if (!fromEnvironment.empty()) return fromEnvironment;
    const auto stored = platform::loadSecret(path);
    return stored ? utf8::trim(*stored) : "";
  };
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
