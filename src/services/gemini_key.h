#pragma once
// The user's Gemini key: from GEMINI_API_KEY, or from the key file the settings form saves.
#include <cstddef>
#include <functional>
#include <string>

namespace yaro {

// The key file's location for the given per-user data folder and home folder (either may be
// empty): <data>/Yaro/gemini.txt, else <home>/.yaro/gemini.txt, else .yaro/gemini.txt.
std::string geminiKeyPathFor(const std::string& localAppData, const std::string& home);

// Where the key comes from, as the settings found it at start-up.
struct GeminiKeySource {
  std::string fromEnvironment;  // GEMINI_API_KEY; wins when it is not blank
  std::string filePath;         // the key file the settings form saves
};

// The key to use now; "" when there is none.
using GeminiKeyReader = std::function<std::string()>;

// A reader that looks the key up afresh on every call: the environment's key trimmed, else the
// key file's content trimmed, so a key saved while running is used at once.
GeminiKeyReader geminiKeyReader(GeminiKeySource source);

// Keys shorter than this show nothing of themselves: 7 characters of 10 would give most away.
constexpr std::size_t kHintMinChars = 20;

// What the page may see of a key: its first 4 and last 3 characters around "…" when it has at
// least kHintMinChars characters, otherwise nothing. An invalid byte counts as one character.
std::string keyHint(const std::string& key);

}  // namespace yaro
