#pragma once
// The speech cache: the audio of texts already spoken, kept in memory so a repeated sentence
// (the fixed replies come back all day) is answered without the online voice's round trip.
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "common/result.h"
#include "services/http_fetch.h"

namespace yaro {

// The audio of one text from the online voice (`googleTTS` bound to its host).
using SpeechFetch = std::function<Result<std::string>(const std::string& text)>;

inline constexpr std::size_t kSpeechCacheBytes = std::size_t{16} << 20;
inline constexpr std::chrono::hours kSpeechCacheLifetime{24};

// Successful syntheses by exact text (the voice's language and speed are fixed), least recently
// used first out, bounded by bytes and by age since synthesis. Errors are never kept. Concurrent
// requests for a text that is being fetched wait for that one fetch instead of making their own.
class SpeechCache {
 public:
  SpeechCache(SpeechFetch fetch, MonoClock clock, std::size_t maxBytes = kSpeechCacheBytes,
              std::chrono::steady_clock::duration maxAge = kSpeechCacheLifetime);

  // The audio of `text`: from memory when kept and young enough, else from the voice.
  Result<std::string> get(const std::string& text);

  std::size_t bytes() const;    // charged for the kept texts and their audio
  std::size_t entries() const;  // texts kept

 private:
  struct Entry {
    std::string text;
    std::string audio;
    std::chrono::steady_clock::time_point storedAt;
  };
  using Order = std::list<Entry>;  // most recently used first

  bool expired(const Entry& e, std::chrono::steady_clock::time_point now) const;
  void drop(Order::iterator it);                                 // mu_ held
  void keep(const std::string& text, const std::string& audio);  // mu_ held

  const SpeechFetch fetch_;
  const MonoClock now_;
  const std::size_t maxBytes_;
  const std::chrono::steady_clock::duration maxAge_;

  // Guards everything below; never held while the voice is asked.
  mutable std::mutex mu_;
  Order order_;
  std::unordered_map<std::string, Order::iterator> byText_;
  std::unordered_map<std::string, std::shared_future<Result<std::string>>> inFlight_;
  std::size_t bytes_ = 0;
};

}  // namespace yaro
