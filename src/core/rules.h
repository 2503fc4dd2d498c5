#pragma once
// The cascade's rules, in rank order: the first rule that answers a turn gives its reply.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cascade.h"
#include "core/phrase_match.h"

namespace yaro {

// One utterance as said (trimmed) and normalised.
// `player` is what the page said of its video player with the turn.
struct Turn {
  const std::string& text;
  const std::string& normalized;
  PlayerState player = PlayerState::none;
};

struct Rule {
  int rank;               // 0 for the first rule tried
  std::string_view name;  // for logs and tests
  // The rule is tried only when the normalised text holds one of these; nullptr: it looks at
  // the text itself (music) or takes every turn that reaches it (fallback).
  const PhraseList* phrases;
  // Whether the operations the rule needs are registered; a rule without them is passed over.
  bool (*available)(const CascadeOps& ops);
  // The reply, or nothing when the rule lets the turn fall through to the next one.
  std::optional<AskResponse> (*answer)(const CascadeOps& ops, const Turn& turn);
};

const std::vector<Rule>& cascadeRules();

// The rule that answers `text` and its reply; `text` as for ask.
struct RuledReply {
  std::string_view rule;
  AskResponse reply;
};
RuledReply askWithRule(const CascadeOps& ops, const std::string& text,
                       PlayerState player = PlayerState::none);

}  // namespace yaro
