#include "platform/body_buffer.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace yaro::platform {
namespace {

struct Slots {
  std::mutex mu;
  std::condition_variable freed;
  int taken = 0;
};

Slots& slots() {
  static Slots* s = new Slots;  // never destroyed: request threads may still use it at exit
  return *s;
}

bool takeSlot(BodyBuffer::Clock::time_point deadline) {
  Slots& s = slots();
  std::unique_lock<std::mutex> lock(s.mu);
  if (!s.freed.wait_until(lock, deadline, [&] { return s.taken < kLargeBodiesAtOnce; }))
    return false;
  ++s.taken;
  return true;
}

void giveSlot() {
  Slots& s = slots();
  {
    std::lock_guard<std::mutex> lock(s.mu);
    --s.taken;
  }
  s.freed.notify_one();
}

void pinLargeAllocationsToTheirOwnMappings() {
#if defined(__GLIBC__)
  // glibc raises its mapping threshold after the first large block is freed, and from then on
  // serves large blocks from heaps it never gives back (hundreds of megabytes after a burst of
  // pages). A fixed threshold keeps every large body in a mapping of its own, returned on free.
  [[maybe_unused]] static const bool pinned =
      mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBody)) == 1;
#endif
}

void giveMemoryBack() {
#if defined(__GLIBC__)
  // The smaller blocks a body grew through stay in the thread's heap otherwise.
  malloc_trim(0);
#endif
}

}  // namespace

BodyBuffer::BodyBuffer(std::size_t limit, Clock::time_point deadline)
    : limit_(limit), deadline_(deadline) {
  pinLargeAllocationsToTheirOwnMappings();
}

BodyBuffer::~BodyBuffer() {
  if (!holdsSlot_) return;
  giveSlot();
  giveMemoryBack();
}

BodyBuffer::Take BodyBuffer::take(const char* data, std::size_t n) {
  const std::size_t room = limit_ - body.size();
  const std::size_t keep = std::min(n, room);
  const std::size_t want = body.size() + keep;
  if (!holdsSlot_ && want > kLargeBody) {
    if (!takeSlot(deadline_)) return Take::timedOut;
    holdsSlot_ = true;
  }
  if (want > body.capacity()) {
    // Doubling, but never past the limit, nor past the threshold without a slot.
    std::size_t next = std::min(limit_, std::max(want, 2 * body.capacity()));
    if (!holdsSlot_) next = std::min(next, kLargeBody);
    body.reserve(next);
  }
  body.append(data, keep);
  if (n > room) {
    truncated = true;
    return Take::full;
  }
  return Take::more;
}

int largeBodiesInFlight() {
  Slots& s = slots();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.taken;
}

}  // namespace yaro::platform
