#pragma once
// The Gemini model catalogue: which models can answer, in order of preference, cached for an
// hour per key.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/http_fetch.h"

namespace yaro {

// The preference score of a model name (higher first among the flash models).
int modelScore(std::string_view name);

// Used whenever the catalogue gives no usable name; never cached.
const std::vector<std::string>& defaultModels();

// The usable names of a catalogue reply, flash models by score then pro models, at most five;
// empty when the reply names none or cannot be decoded. A name is usable only when, after an
// optional "models/", it is made of ASCII letters, digits, ".", "-" and "_".
std::vector<std::string> rankCatalogue(std::string_view body);

// The single cached model list.
struct ModelCache {
  using clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kLifetime{3600};

  std::mutex mu;  // never held during a network request
  std::string key;
  clock::time_point storedAt;
  std::vector<std::string> list;

  std::optional<std::vector<std::string>> lookup(const std::string& forKey, clock::time_point now);
  void store(const std::string& forKey, clock::time_point now, std::vector<std::string> names);
  void clear();  // the next lookup misses
};

// The model names to try for `key` at the Gemini host, read through `fetch`, in order: 1 to 5
// names, never empty. A catalogue read is kept in `cache`.
std::vector<std::string> geminiModels(const HttpFetch& fetch, const std::string& geminiApiHost,
                                      ModelCache& cache, const std::string& key);

}  // namespace yaro
