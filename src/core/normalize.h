#pragma once
// The normalised form every rule test and catalogue look-up works on.
#include <string>
#include <string_view>

namespace yaro {

// Lower case, folded Arabic letter forms, no tatweel or vowel marks, the listed punctuation
// as spaces, and single spaces between words.
std::string normalize(std::string_view text);

}  // namespace yaro
