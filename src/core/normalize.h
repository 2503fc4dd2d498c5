#pragma once
// The normalised form every rule test and catalogue look-up works on.
#include <string>
#include <string_view>
#include <vector>

namespace yaro {

// Lower case, folded Arabic letter forms, no tatweel or vowel marks, the listed punctuation
// as spaces, and single spaces between words.
std::string normalize(std::string_view text);

// Where `phrase` first occurs in `text`, or npos. A phrase edge that is a Latin letter or digit
// must meet a word edge of the text (no letter or digit of any script next to it), so "lock"
// is not found in "clock"; an Arabic edge matches inside words, as a plain substring.
std::size_t findPhrase(std::string_view text, std::string_view phrase);

// True when any phrase occurs in `text` by the rule of findPhrase (phrases tried in order).
bool hasAny(std::string_view text, const std::vector<std::string>& phrases);

// For the first phrase of the list that occurs at all, what follows its first occurrence,
// trimmed; "" when none occurs. The list's order decides, not the position in the text.
std::string stripAfter(std::string_view text, const std::vector<std::string>& phrases);

}  // namespace yaro
