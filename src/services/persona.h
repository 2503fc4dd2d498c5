#pragma once
// The fixed character every language model speaks as: Yaro, Dabil's friend, in Egyptian
// colloquial Arabic, briefly and without markdown.
#include <string>

namespace yaro {

// 23 lines joined by line feeds, no line feed after the last.
const std::string& persona();

}  // namespace yaro
