#pragma once
// The server push of the reminders: every open event stream is a subscriber with its own queue
// of frames (text/event-stream). Publishing never blocks on a slow page; a page that reads
// nothing keeps at most kMaxQueuedFrames, the oldest dropped.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace yaro {

struct Reminder;

inline constexpr std::size_t kMaxEventStreams = 8;
inline constexpr std::size_t kMaxQueuedFrames = 256;
// Rings remembered as sounded; far more than the pending items a list may hold.
inline constexpr std::size_t kMaxSoundedRings = 256;

// One ring of a due item. `key` names the ring (the item and the time it fell due, so a snoozed
// item rings anew); `loud` is its due event for the one window that sounds it, `quiet` the same
// event for every other window (the card without the chime or the sentence).
struct DueRing {
  std::string key;
  std::string loud;
  std::string quiet;
};

class ReminderFeed {
 public:
  class Subscription;

  // A new subscriber. Past kMaxEventStreams the oldest one is closed (a page that reloads
  // replaces its old stream); after closeAll() the new one is closed at once.
  std::shared_ptr<Subscription> subscribe();
  // Queues a frame for every subscriber.
  void publish(const std::string& frame);
  // Queues a frame for the newest subscriber only (the window opened or reloaded last), so a
  // notice is spoken in one window; false when no page is connected.
  bool tell(const std::string& frame);
  // Each ring sounds in one window: the newest open stream (the page opened or reloaded last)
  // gets its loud frame, the others the quiet one. With no stream open the ring waits,
  // unsounded, for the next page that connects.
  void ring(const std::vector<DueRing>& rings);
  // What is due when `sub`'s page connects: the loud frame of a ring no window has sounded
  // (and it counts as sounded from now on), the quiet frame of the others.
  void offer(Subscription& sub, const std::vector<DueRing>& rings);
  // The rings every connecting page is offered, built by `build` only when the list's
  // `version` or the `line` they were built with changed since the last call.
  std::shared_ptr<const std::vector<DueRing>> ringsOnConnect(
      std::uint64_t version, const std::string& line,
      const std::function<std::vector<DueRing>()>& build);
  // Ends every stream (the process is quitting).
  void closeAll();
  // Open streams: a page is connected while this is not zero.
  std::size_t streams() const;

  class Subscription {
   public:
    // Waits up to `timeout` for frames; empty when none came. nullopt once closed.
    std::optional<std::deque<std::string>> next(std::chrono::milliseconds timeout);
    // The stream ended (its page left); it stops counting at once.
    void leave();

   private:
    friend class ReminderFeed;
    ReminderFeed* feed_ = nullptr;
    std::deque<std::string> frames_;
    bool closed_ = false;
  };

 private:
  void queueLocked(Subscription& sub, const std::string& frame);
  bool soundedLocked(const std::string& key) const;
  void markSoundedLocked(const std::string& key);

  mutable std::mutex mu_;
  std::condition_variable wake_;
  std::list<std::shared_ptr<Subscription>> subs_;
  bool closing_ = false;
  std::deque<std::string> sounded_;  // keys of the rings a window sounded, oldest first

  std::mutex cacheMu_;
  std::optional<std::uint64_t> cachedVersion_;
  std::string cachedLine_;
  std::shared_ptr<const std::vector<DueRing>> cached_;
};

// One event of the stream: "event: <name>\ndata: <data>\n\n".
std::string eventFrame(const std::string& name, const std::string& data);
// The `due` event of an item with its sentence: `ring` names this ring (the due time it rang
// at), `sound` whether this window chimes and speaks it or only shows its card.
std::string dueFrame(const Reminder& item, const std::string& say, bool sound);
// The `notice` event: a sentence the page shows and speaks unasked (the battery running low).
std::string noticeFrame(const std::string& say);
inline constexpr const char* kKeepAliveFrame = ": keep-alive\n\n";
inline constexpr std::chrono::seconds kKeepAliveEvery{15};

}  // namespace yaro
