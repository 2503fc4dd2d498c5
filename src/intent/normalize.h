#pragma once
// The normalised form every rule test and catalogue look-up works on.
#include <string>
#include <string_view>
#include <vector>

namespace yaro {

// Lower case, folded Arabic letter forms, no tatweel or vowel marks, the listed punctuation
// as spaces, and single spaces between words.
std::string normalize(std::string_view text);

// True when any phrase occurs in `text` as a plain substring (phrases tried in order).
bool hasAny(std::string_view text, const std::vector<std::string>& phrases);

// For the first phrase of the list that occurs at all, what follows its first occurrence,
// trimmed; "" when none occurs. The list's order decides, not the position in the text.
std::string stripAfter(std::string_view text, const std::vector<std::string>& phrases);

}  // namespace yaro
