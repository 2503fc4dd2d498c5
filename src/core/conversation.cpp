#include "core/conversation.h"

#include "common/utf8.h"
#include "core/lexicon.h"

namespace yaro {

namespace phrases {
const PhraseList& kForgetConversation = lexicon::list("forget");
const char* const kSayConversationCleared = "تمام، بدأنا من جديد.";
}  // namespace phrases

void Conversation::dropExpired(std::chrono::steady_clock::time_point now) {
  while (!kept_.empty() && now - kept_.front().at > kConversationWindow) kept_.pop_front();
}

std::vector<Exchange> Conversation::recent() {
  const auto now = now_();
  std::lock_guard<std::mutex> lock(mu_);
  dropExpired(now);
  std::vector<Exchange> out;
  out.reserve(kept_.size());
  for (const Kept& k : kept_) out.push_back(k.exchange);
  return out;
}

void Conversation::remember(const std::string& user, const std::string& reply) {
  const auto now = now_();
  Exchange e{utf8::cut(user, kExchangeChars), utf8::cut(reply, kExchangeChars)};
  std::lock_guard<std::mutex> lock(mu_);
  kept_.push_back({std::move(e), now});
  while (kept_.size() > kKeptExchanges) kept_.pop_front();
}

void Conversation::clear() {
  std::lock_guard<std::mutex> lock(mu_);
  kept_.clear();
}

}  // namespace yaro
