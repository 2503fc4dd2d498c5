#include "services/tts_cache.h"

#include <exception>
#include <utility>

namespace yaro {

SpeechCache::SpeechCache(SpeechFetch fetch, MonoClock clock, std::size_t maxBytes,
                         std::chrono::steady_clock::duration maxAge)
    : fetch_(std::move(fetch)), now_(std::move(clock)), maxBytes_(maxBytes), maxAge_(maxAge) {}

bool SpeechCache::expired(const Entry& e, std::chrono::steady_clock::time_point now) const {
  return now - e.storedAt >= maxAge_;
}

void SpeechCache::drop(Order::iterator it) {
  bytes_ -= it->text.size() + it->audio.size();
  byText_.erase(it->text);
  order_.erase(it);
}

void SpeechCache::keep(const std::string& text, const std::string& audio) {
  const std::size_t cost = text.size() + audio.size();
  if (cost > maxBytes_) return;
  const auto now = now_();
  // Old entries go first wherever they sit, then the least recently used until it fits.
  for (auto it = order_.begin(); it != order_.end();) {
    auto next = std::next(it);
    if (expired(*it, now)) drop(it);
    it = next;
  }
  if (auto found = byText_.find(text); found != byText_.end()) drop(found->second);
  while (!order_.empty() && bytes_ + cost > maxBytes_) drop(std::prev(order_.end()));
  order_.push_front(Entry{text, audio, now});
  byText_[text] = order_.begin();
  bytes_ += cost;
}

Result<std::string> SpeechCache::get(const std::string& text) {
  std::promise<Result<std::string>> mine;
  {
    std::unique_lock lock(mu_);
    if (auto found = byText_.find(text); found != byText_.end()) {
      if (!expired(*found->second, now_())) {
        order_.splice(order_.begin(), order_, found->second);
        return success(order_.front().audio);
      }
      drop(found->second);
    }
    if (auto flight = inFlight_.find(text); flight != inFlight_.end()) {
      auto shared = flight->second;
      lock.unlock();
      return shared.get();
    }
    inFlight_.emplace(text, mine.get_future().share());
  }
  // This request asks the voice; the others for the same text wait on its answer.
  // A throw must still settle the waiters and clear the flight, or the text would hang forever.
  Result<std::string> audio = failure("tts threw");
  try {
    audio = fetch_(text);
  } catch (const std::exception& e) {
    audio = failure(std::string("tts threw: ") + e.what());
  }
  {
    std::lock_guard lock(mu_);
    if (audio.ok()) keep(text, audio.value());
    inFlight_.erase(text);
  }
  mine.set_value(audio);
  return audio;
}

std::size_t SpeechCache::bytes() const {
  std::lock_guard lock(mu_);
  return bytes_;
}

std::size_t SpeechCache::entries() const {
  std::lock_guard lock(mu_);
  return order_.size();
}

}  // namespace yaro
