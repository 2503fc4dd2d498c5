#pragma once
// The sentences the assistant says word for word whatever was asked: the rules' fixed replies,
// the confirmations' questions and outcomes and the desktop's fixed reports. None holds a word
// the user said (no chat reply, reminder words, song title or place), so their audio may be
// kept between runs and fetched before it is needed.
#include <string>
#include <vector>

namespace yaro {

// Each sentence once, in no particular order.
std::vector<std::string> fixedSentences();

}  // namespace yaro
