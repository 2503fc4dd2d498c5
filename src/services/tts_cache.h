#pragma once
// The speech cache: the audio of texts already spoken, kept in memory so a repeated sentence
// (the fixed replies come back all day) is answered without the online voice's round trip. The
// fixed sentences (which hold no word of the user) are also kept on disk, so they are instant
// after a restart too, and once the voice has answered in a run the ones missing are fetched
// in the background.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "services/http_fetch.h"

namespace yaro {

// The audio of one text from the online voice (`googleTTS` bound to its host).
using SpeechFetch = std::function<Result<std::string>(const std::string& text)>;

inline constexpr std::size_t kSpeechCacheBytes = std::size_t{16} << 20;
inline constexpr std::chrono::hours kSpeechCacheLifetime{24};

// The disk side of the cache. With an empty path nothing is read or written and nothing is
// fetched ahead.
struct SpeechShelf {
  std::string path;                           // the cache file in the per-user folder
  std::vector<std::string> fixed;             // the only texts kept there, and those fetched ahead
  std::function<std::int64_t()> wallSeconds;  // the file's times (Unix seconds)
  std::function<bool()> quitting;             // the program is ending: fetch no more
  std::function<void(const std::string&)> log;  // a file set aside or not written
};

// Successful syntheses by exact text (the voice's language and speed are fixed), least recently
// used first out, bounded by bytes and by age since synthesis. Errors are never kept. Concurrent
// requests for a text that is being fetched wait for that one fetch instead of making their own.
class SpeechCache {
 public:
  SpeechCache(SpeechFetch fetch, MonoClock clock, std::size_t maxBytes = kSpeechCacheBytes,
              std::chrono::steady_clock::duration maxAge = kSpeechCacheLifetime,
              SpeechShelf shelf = {});
  // Stops the background fetching after the request under way.
  ~SpeechCache();
  SpeechCache(const SpeechCache&) = delete;
  SpeechCache& operator=(const SpeechCache&) = delete;

  // The audio of `text`: from memory when kept and young enough, else from the voice.
  Result<std::string> get(const std::string& text);

  std::size_t bytes() const;    // charged for the kept texts and their audio
  std::size_t entries() const;  // texts kept

  // Waits until the background fetching has ended (every fixed sentence held, a failure, or
  // the stop); returns at once when it never started.
  void waitWarm();

 private:
  struct Entry {
    std::string text;
    std::string audio;
    std::chrono::steady_clock::time_point storedAt;
    std::int64_t wallAt = 0;  // the same moment in Unix seconds, for the file
  };
  using Order = std::list<Entry>;  // most recently used first

  bool expired(const Entry& e, std::chrono::steady_clock::time_point now) const;
  void drop(Order::iterator it);                                 // mu_ held
  void keep(const std::string& text, const std::string& audio);  // mu_ held
  bool held(const std::string& text) const;                      // young and in memory
  void load();                                                   // from the shelf's file
  void save();                                                   // the fixed texts held
  void warm();                                                   // the background fetching
  void note(const std::string& line) const;

  const SpeechFetch fetch_;
  const MonoClock now_;
  const std::size_t maxBytes_;
  const std::chrono::steady_clock::duration maxAge_;
  const SpeechShelf shelf_;
  const std::set<std::string> fixed_;

  // Guards everything below; never held while the voice is asked.
  mutable std::mutex mu_;
  Order order_;
  std::unordered_map<std::string, Order::iterator> byText_;
  std::unordered_map<std::string, std::shared_future<Result<std::string>>> inFlight_;
  std::size_t bytes_ = 0;

  std::mutex fileMu_;  // one write at a time, each of the newest state
  std::atomic<bool> warmStarted_{false};
  std::atomic<bool> stop_{false};
  std::mutex warmMu_;  // guards the three below
  std::condition_variable warmEnded_;
  bool warming_ = false;
  std::thread warm_;
};

}  // namespace yaro
