#pragma once
// Starting with the computer, asked for in words: «شغل يارو مع الجهاز» and «متشغلش يارو مع
// الجهاز». The trigger lists, the reading of a turn and the replies.
#include <optional>
#include <string>

#include "core/phrase_match.h"

namespace yaro {

// The rule is tried only for a turn that holds one of these (normalised): either list.
extern const PhraseList& kAutostartWords;

// Whether a normalised turn asks to start with the computer (true) or to stop doing so (false);
// nothing when it asks neither.
std::optional<bool> readAutostartAsk(const std::string& normalized);

extern const char* const kSayAutostartOn;
extern const char* const kSayAutostartOff;
extern const char* const kSayAutostartFailed;

}  // namespace yaro
