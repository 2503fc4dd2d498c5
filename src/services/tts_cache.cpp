#include "services/tts_cache.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "platform/platform.h"
#include "platform/secret_store.h"
#include "services/speech_file.h"

namespace yaro {

SpeechCache::SpeechCache(SpeechFetch fetch, MonoClock clock, std::size_t maxBytes,
                         std::chrono::steady_clock::duration maxAge, SpeechShelf shelf)
    : fetch_(std::move(fetch)),
      now_(std::move(clock)),
      maxBytes_(maxBytes),
      maxAge_(maxAge),
      shelf_(std::move(shelf)),
      fixed_(shelf_.fixed.begin(), shelf_.fixed.end()) {
  if (!shelf_.path.empty()) load();
}

SpeechCache::~SpeechCache() {
  stop_ = true;
  std::thread warm;
  {
    std::lock_guard lock(warmMu_);
    warm = std::move(warm_);
  }
  if (warm.joinable()) warm.join();
}

void SpeechCache::note(const std::string& line) const {
  if (shelf_.log) shelf_.log("speech cache: " + line);
}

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
  order_.push_front(Entry{text, audio, now, shelf_.wallSeconds ? shelf_.wallSeconds() : 0});
  byText_[text] = order_.begin();
  bytes_ += cost;
}

bool SpeechCache::held(const std::string& text) const {
  std::lock_guard lock(mu_);
  const auto found = byText_.find(text);
  return found != byText_.end() && !expired(*found->second, now_());
}

// The file's entries that are still fixed sentences and younger than the age limit, most
// recently used first, as far as the bound allows. A file that fails its checks is replaced at
// once by one holding nothing, so it is neither read again nor mistaken for ours.
void SpeechCache::load() {
  platform::removeStaleTemporaries(shelf_.path);
  std::error_code ec;
  const auto size = std::filesystem::file_size(platform::toPath(shelf_.path), ec);
  if (ec) return;  // none yet
  std::string why;
  std::vector<KeptSpeech> entries;
  if (size > maxBytes_) {
    why = "larger than " + std::to_string(maxBytes_) + " bytes";
  } else if (const auto bytes = platform::readSecretFile(shelf_.path); !bytes) {
    why = "unreadable";
  } else if (auto decoded = decodeSpeechFile(*bytes); !decoded.ok()) {
    why = decoded.error();
  } else {
    entries = std::move(decoded.value());
  }
  if (!why.empty()) {
    note(shelf_.path + " set aside: " + why);
    if (const Status w = platform::writeFileAtomic(shelf_.path, encodeSpeechFile({})); !w.ok())
      note(w.error());
    return;
  }
  const std::int64_t wallNow = shelf_.wallSeconds ? shelf_.wallSeconds() : 0;
  const auto now = now_();
  const auto maxAge = std::chrono::duration_cast<std::chrono::seconds>(maxAge_).count();
  std::lock_guard lock(mu_);
  for (KeptSpeech& e : entries) {
    const std::int64_t age = wallNow - e.storedAt;
    // A time ahead of the clock is a clock set back or a forged file: not trusted.
    if (age < 0 || age >= maxAge || !fixed_.count(e.text) || byText_.count(e.text)) continue;
    const std::size_t cost = e.text.size() + e.audio.size();
    if (bytes_ + cost > maxBytes_) break;
    order_.push_back(
        Entry{std::move(e.text), std::move(e.audio), now - std::chrono::seconds(age), e.storedAt});
    byText_[order_.back().text] = std::prev(order_.end());
    bytes_ += cost;
  }
}

void SpeechCache::save() {
  // Taken before the state is read, so of two writes the later one holds the newer state.
  std::lock_guard file(fileMu_);
  std::vector<KeptSpeech> kept;
  std::size_t size = encodeSpeechFile({}).size();
  {
    std::lock_guard lock(mu_);
    const auto now = now_();
    for (const Entry& e : order_) {
      if (!fixed_.count(e.text) || expired(e, now)) continue;
      KeptSpeech k{e.text, e.audio, e.wallAt};
      if (size + speechFileCost(k) > maxBytes_) break;
      size += speechFileCost(k);
      kept.push_back(std::move(k));
    }
  }
  if (const Status w = platform::writeFileAtomic(shelf_.path, encodeSpeechFile(kept)); !w.ok())
    note(w.error());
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
  // On disk before the answer, so a restart right after it finds the sentence there.
  const bool onShelf = audio.ok() && !shelf_.path.empty() && fixed_.count(text);
  if (onShelf) save();
  mine.set_value(audio);
  // The voice is in use: the fixed sentences not held yet are fetched, one at a time.
  if (audio.ok() && !shelf_.path.empty() && !fixed_.empty() && !warmStarted_.exchange(true)) {
    std::lock_guard lock(warmMu_);
    warming_ = true;
    warm_ = std::thread([this] { warm(); });
  }
  return audio;
}

void SpeechCache::warm() {
  struct Done {
    SpeechCache& cache;
    ~Done() {
      std::lock_guard lock(cache.warmMu_);
      cache.warming_ = false;
      cache.warmEnded_.notify_all();
    }
  } done{*this};
  for (const std::string& text : shelf_.fixed) {
    if (stop_ || (shelf_.quitting && shelf_.quitting())) return;
    if (held(text)) continue;
    // A failure ends the warm-up for this run: the voice is down or refuses us, and asking for
    // the rest would only repeat that.
    if (const auto audio = get(text); !audio.ok()) {
      note("fetching ahead stopped: " + audio.error());
      return;
    }
  }
}

void SpeechCache::waitWarm() {
  std::unique_lock lock(warmMu_);
  warmEnded_.wait(lock, [this] { return !warming_; });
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
