#pragma once
// A one-shot event: any task may raise it any number of times; only the first raise counts.
#include <condition_variable>
#include <mutex>

namespace yaro {

class QuitSignal {
 public:
  // True for the raise that counted.
  bool raise() {
    std::lock_guard<std::mutex> lock(mu_);
    if (raised_) return false;
    raised_ = true;
    cv_.notify_all();
    return true;
  }
  void wait() {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [this] { return raised_; });
  }
  bool raised() {
    std::lock_guard<std::mutex> lock(mu_);
    return raised_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool raised_ = false;
};

}  // namespace yaro
