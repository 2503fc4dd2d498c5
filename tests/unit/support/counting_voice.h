#pragma once
// The online voice as a table, for the speech cache's tests: each text's audio, or an error for
// the texts listed in `failing`, or "tts status 404" for a text it does not know. Every call is
// counted per text; the fetch may be called from the cache's background thread.
#include <map>
#include <mutex>
#include <string>

#include "common/result.h"
#include "services/tts_cache.h"

namespace yaro::testing {

struct CountingVoice {
  std::map<std::string, std::string> audio;
  std::map<std::string, std::string> failing;
  std::map<std::string, int> calls;
  std::mutex mu;

  SpeechFetch fetch() {
    return [this](const std::string& text) -> Result<std::string> {
      std::lock_guard lock(mu);
      ++calls[text];
      if (auto f = failing.find(text); f != failing.end()) return failure(f->second);
      auto a = audio.find(text);
      if (a == audio.end()) return failure("tts status 404");
      return success(a->second);
    };
  }

  int total() {
    std::lock_guard lock(mu);
    int n = 0;
    for (const auto& [text, count] : calls) n += count;
    return n;
  }
};

}  // namespace yaro::testing
