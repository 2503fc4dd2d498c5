#pragma once
// The page's video player as the cascade sees it: whether one is open and playing, the words
// that pause, resume and step through the last music search, and that search's list.
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/phrase_match.h"
#include "core/records.h"

namespace yaro {

// What the page says of its player with a turn: none open, playing or paused.
enum class PlayerState { none, playing, paused };

// "playing" and "paused"; anything else is no player.
PlayerState parsePlayerState(std::string_view member);

// The results of the last music search and which of them plays. `mu` guards both; it is
// never held while the network is asked.
struct PlayerQueue {
  std::mutex mu;
  std::vector<Video> videos;
  std::size_t at = 0;
};

// Replaces the list and its position after a music search.
void keepQueue(PlayerQueue& queue, std::vector<Video> videos, std::size_t at);

// The list and the position, read together.
struct QueueView {
  std::vector<Video> videos;
  std::size_t at = 0;
};
QueueView readQueue(PlayerQueue& queue);

// Moves the position to `at` when the list is still the one of `videos` (a newer search may
// have replaced it meanwhile).
void moveQueue(PlayerQueue& queue, const std::vector<Video>& videos, std::size_t at);

namespace phrases {
extern const PhraseList &kPause, &kResume, &kNext, &kPrevious, &kAgain;
extern const char* const kSayPaused;
extern const char* const kSayResumed;
extern const char* const kSayQueueEnd;
extern const char* const kSayAgainUnknown;
}  // namespace phrases

}  // namespace yaro
