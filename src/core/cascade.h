#pragma once
// The command cascade: one utterance in, one reply out, through the ranked rules.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/url.h"
#include "core/action.h"
#include "core/records.h"
#include "core/reminder_types.h"

namespace yaro {

// The reply of one conversation turn. Every member but Say is left out of the JSON when empty.
struct AskResponse {
  std::string Say;
  std::string State;
  std::optional<::yaro::Video> Video;
  std::string Open;
  std::string Pending;
  bool Stop = false;
  std::vector<std::string> Chips;
};

inline constexpr const char* kDefaultWebSearch = "https://www.google.com/search";

// The operations other layers supply, all set at start-up by the wiring (app/wiring.cpp); a
// rule whose operations are not all set is passed over.
struct CascadeOps {
  std::function<std::string(ActionKind kind, const std::string& arg, const std::string& say)>
      addPending;
  std::function<std::string(const Action& action)> runAction;
  // The full path of the user's file whose name holds `name`, or "" when none is found.
  std::function<std::string(const std::string& name)> findFile;
  std::function<std::string()> timeLine;
  std::function<std::string()> dateLine;
  std::function<std::string()> greetingLine;
  std::function<Result<std::string>()> weatherReport;
  std::function<bool(const std::string& normalized)> isMusicRequest;
  std::function<std::string(const std::string& normalized)> extractMusicQuery;
  std::function<Result<std::vector<Video>>(const std::string& query)> searchYouTube;
  std::function<bool(const std::string& videoId)> embeddable;
  std::function<std::optional<appSpec>(const std::string& normalized)> findApp;
  std::function<std::optional<std::string>(const std::string& normalized)> findSite;
  std::function<std::optional<std::string>(const std::string& normalized)> findFolder;
  std::function<Result<std::string>(const std::string& utterance)> llmReply;
  // Sets, lists or cancels timers, alarms and reminders and gives the reply (the store's side).
  std::function<std::string(const ReminderIntent& intent)> reminders;
  // The local wall clock the reminder rule reads clock times against ("now").
  std::function<LocalDateTime()> localDateTime;
  // The web search page; a search address is this + "?q=" + the escaped text.
  std::string webSearchUrl = kDefaultWebSearch;
};

// `text` is the utterance as received, trimmed and not empty.
AskResponse ask(const CascadeOps& ops, const std::string& text);

// The web search address for a normalised text: the search page + "?q=" + the escaped text.
std::string webSearchUrl(const std::string& base, const std::string& text);
// The longest head of `text`, cut at a whole character and trimmed, whose search address stays
// under kMaxSearchUrl bytes.
constexpr std::size_t kMaxSearchUrl = 8000;
std::string searchableQuery(const std::string& base, const std::string& text);

// True when the path names a program or script that Windows would run rather than show
// (.exe .com .bat .cmd .msi .ps1 .vbs .vbe .js .jse .wsf .scr .lnk .pif, any letter case).
bool isProgramFile(const std::string& path);

}  // namespace yaro
