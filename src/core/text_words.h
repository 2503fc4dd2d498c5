#pragma once
// The one way an utterance is cut into words: at white space (any Unicode space), nothing
// else, so a word keeps its punctuation and digits ("7:30", "1.5", "الاجتماع،") for the reader
// that needs them. The phrase matcher looks inside these words on its own terms
// (splitTextWords in core/phrase_match.h: letters and digits only).
#include <string>
#include <string_view>
#include <vector>

namespace yaro {

// The words of `text` in order, none empty; views into `text`.
std::vector<std::string_view> splitAtSpaces(std::string_view text);

// The same words as strings.
std::vector<std::string> wordsAtSpaces(std::string_view text);

}  // namespace yaro
