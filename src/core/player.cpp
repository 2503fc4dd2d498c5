#include "core/player.h"

#include <algorithm>

#include "core/lexicon.h"

namespace yaro {

namespace phrases {
const PhraseList& kPause = lexicon::list("pause");
const PhraseList& kResume = lexicon::list("resume");
const PhraseList& kNext = lexicon::list("next");
const PhraseList& kPrevious = lexicon::list("previous");
const PhraseList& kAgain = lexicon::list("again");
const char* const kSayPaused = "وقفتلك الأغنية شوية.";
const char* const kSayResumed = "كمّلتلك الأغنية.";
const char* const kSayQueueEnd = "مفيش أغاني تانية في القايمة.";
const char* const kSayAgainUnknown = "قولي اسم الأغنية وأنا أشغلهالك من الأول.";
}  // namespace phrases

PlayerState parsePlayerState(std::string_view member) {
  if (member == "playing") return PlayerState::playing;
  if (member == "paused") return PlayerState::paused;
  return PlayerState::none;
}

void keepQueue(PlayerQueue& queue, std::vector<Video> videos, std::size_t at) {
  std::lock_guard<std::mutex> lock(queue.mu);
  queue.videos = std::move(videos);
  queue.at = at;
}

QueueView readQueue(PlayerQueue& queue) {
  std::lock_guard<std::mutex> lock(queue.mu);
  return {queue.videos, queue.at};
}

void moveQueue(PlayerQueue& queue, const std::vector<Video>& videos, std::size_t at) {
  std::lock_guard<std::mutex> lock(queue.mu);
  const bool same = queue.videos.size() == videos.size() &&
                    std::equal(videos.begin(), videos.end(), queue.videos.begin(),
                               [](const Video& a, const Video& b) { return a.id == b.id; });
  if (same) queue.at = at;
}

}  // namespace yaro
