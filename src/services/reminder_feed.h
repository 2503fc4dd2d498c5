#pragma once
// The server push of the reminders: every open event stream is a subscriber with its own queue
// of frames (text/event-stream). Publishing never blocks on a slow page; a page that reads
// nothing keeps at most kMaxQueuedFrames, the oldest dropped.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace yaro {

struct Reminder;

inline constexpr std::size_t kMaxEventStreams = 8;
inline constexpr std::size_t kMaxQueuedFrames = 256;

class ReminderFeed {
 public:
  class Subscription;

  // A new subscriber. Past kMaxEventStreams the oldest one is closed (a page that reloads
  // replaces its old stream); after closeAll() the new one is closed at once.
  std::shared_ptr<Subscription> subscribe();
  // Queues a frame for every subscriber.
  void publish(const std::string& frame);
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
  mutable std::mutex mu_;
  std::condition_variable wake_;
  std::list<std::shared_ptr<Subscription>> subs_;
  bool closing_ = false;
};

// One event of the stream: "event: <name>\ndata: <data>\n\n".
std::string eventFrame(const std::string& name, const std::string& data);
// The `due` event of an item with its sentence.
std::string dueFrame(const Reminder& item, const std::string& say);
inline constexpr const char* kKeepAliveFrame = ": keep-alive\n\n";
inline constexpr std::chrono::seconds kKeepAliveEvery{15};

}  // namespace yaro
