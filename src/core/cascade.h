#pragma once
// The command cascade: one utterance in, one reply out, through the rules in table order.
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "core/cascade_ports.h"
#include "core/player.h"
#include "core/records.h"

namespace yaro {

// The reply of one conversation turn. Every member but `say` is left out of the JSON when empty.
struct AskResponse {
  std::string say;
  std::string state;
  std::optional<Video> video;
  std::string open;
  std::string pending;
  bool stop = false;
  std::vector<std::string> chips;
  std::string player;  // "pause" or "resume": what the page does to its open video player
};

// Every port member a rule of the table needs that `ports` leaves empty, one "rule: port.member"
// each, in table order; none for a complete set.
std::vector<std::string> missingPorts(const CascadePorts& ports);
// Refuses a set of ports that leaves a needed member empty, naming every one (missingPorts):
// the wiring checks its ports with this before the server answers a turn.
Status checkPorts(const CascadePorts& ports);

// `text` is the utterance as received, trimmed and not empty; `player` what the page said of
// its video player.
AskResponse ask(const CascadePorts& ports, const std::string& text,
                PlayerState player = PlayerState::none);

// The web search address for a normalised text: the search page + "?q=" + the escaped text.
std::string webSearchUrl(const std::string& base, const std::string& text);
// The longest head of `text`, cut at a whole character and trimmed, whose search address stays
// under kMaxSearchUrl bytes.
constexpr std::size_t kMaxSearchUrl = 8000;
std::string searchableQuery(const std::string& base, const std::string& text);

// True when the path names a file that Windows would run rather than show: programs,
// installers, scripts, control-panel items, consoles, registry files, web applications, Java
// archives, shortcuts and deployment manifests (any letter case).
bool isProgramFile(const std::string& path);

}  // namespace yaro
