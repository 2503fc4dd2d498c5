#pragma once
// The cascade's rules, in the order they are tried: the first rule that answers a turn gives
// its reply.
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

// A port member a rule calls, by name ("clock.timeLine"), and whether a set of ports has it.
struct PortNeed {
  std::string_view member;
  bool (*set)(const CascadePorts& ports);
};

// What a rule does decides which talk about doing keeps it from answering (see talk.txt).
enum class Acts {
  no,       // it only tells (the time, the weather): «كيف الجو» is still the weather
  yes,      // it does something: a how-to question or a wish not to, before its words, stops it
  readsNo,  // it does something and reads a "no" itself (autostart, the player): how-to only
};

struct Rule {
  std::string_view name;  // for logs and tests
  // The rule is tried only when the normalised text holds one of these; nullptr: it looks at
  // the text itself (music) or takes every turn that reaches it (fallback).
  const PhraseList* phrases;
  // The port members the answer calls; the wiring is refused when one is empty (checkPorts).
  std::vector<PortNeed> needs;
  // The reply, or nothing when the rule lets the turn fall through to the next one.
  std::optional<AskResponse> (*answer)(const CascadePorts& ports, const Turn& turn);
  Acts acts = Acts::no;
};

// The rules in the order they are tried: a rule's place in the table is its rank.
const std::vector<Rule>& cascadeRules();

// The rule that answers `text` and its reply; `text` as for ask.
struct RuledReply {
  std::string_view rule;
  AskResponse reply;
};
RuledReply askWithRule(const CascadePorts& ports, const std::string& text,
                       PlayerState player = PlayerState::none);

}  // namespace yaro
