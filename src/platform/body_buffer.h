#pragma once
// A response body as it arrives, shared by both outbound clients. It grows with the data
// rather than from an announced length (a service may announce, or send, far more than the
// limit lets through); only a few large bodies are read at once in the whole process, and
// their memory goes back to the system when they are done with.
#include <chrono>
#include <cstddef>
#include <string>

namespace yaro::platform {

// A body past this size is large: it waits for one of the few slots before growing further,
// so small bodies never wait. Small enough that many requests held at the threshold cost
// little (150 at once hold under 40 MB), large enough for every answer but pages and audio.
inline constexpr std::size_t kLargeBody = std::size_t{256} * 1024;
inline constexpr int kLargeBodiesAtOnce = 4;

class BodyBuffer {
 public:
  using Clock = std::chrono::steady_clock;

  // Keeps at most `limit` bytes; waits for a large-body slot no later than `deadline`.
  BodyBuffer(std::size_t limit, Clock::time_point deadline);
  ~BodyBuffer();
  BodyBuffer(const BodyBuffer&) = delete;
  BodyBuffer& operator=(const BodyBuffer&) = delete;

  enum class Take {
    more,     // all kept; read on
    full,     // the data went past the limit: the body holds the limit's worth, `truncated` set
    timedOut  // no large-body slot came free before the deadline; nothing kept
  };
  Take take(const char* data, std::size_t n);

  std::string body;
  bool truncated = false;

 private:
  const std::size_t limit_;
  const Clock::time_point deadline_;
  bool holdsSlot_ = false;
};

// Large bodies being read right now (for tests and figures).
int largeBodiesInFlight();

}  // namespace yaro::platform
