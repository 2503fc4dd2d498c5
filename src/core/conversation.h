#pragma once
// The recent chat: the last exchanges of fallback turns, so a follow-up question reaches the
// model with what came before it. Held in memory only and never written anywhere.
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/phrase_match.h"

namespace yaro {

// The user's words and the reply that was spoken to them.
struct Exchange {
  std::string user;
  std::string reply;
};

inline constexpr std::size_t kKeptExchanges = 3;
inline constexpr std::chrono::minutes kConversationWindow{5};
// Each side of an exchange is kept to this many code points, so the record stays small
// whatever is said.
inline constexpr std::size_t kExchangeChars = 1000;

class Conversation {
 public:
  using Now = std::function<std::chrono::steady_clock::time_point()>;
  explicit Conversation(Now now) : now_(std::move(now)) {}

  // The kept exchanges of the last five minutes, oldest first; older ones are dropped.
  std::vector<Exchange> recent();
  // Keeps one exchange; only the newest kKeptExchanges stay.
  void remember(const std::string& user, const std::string& reply);
  void clear();

 private:
  struct Kept {
    Exchange exchange;
    std::chrono::steady_clock::time_point at;
  };
  void dropExpired(std::chrono::steady_clock::time_point now);

  Now now_;
  std::mutex mu_;  // guards kept_
  std::deque<Kept> kept_;
};

namespace phrases {
extern const PhraseList& kForgetConversation;
extern const char* const kSayConversationCleared;
}  // namespace phrases

}  // namespace yaro
