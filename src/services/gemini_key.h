#pragma once
// The user's Gemini key: from GEMINI_API_KEY, or from the key file the settings form saves.
#include <cstddef>
#include <string>

namespace yaro {

// The key file's location for the given per-user data folder and home folder (either may be
// empty): <data>/Yaro/gemini.txt, else <home>/.yaro/gemini.txt, else .yaro/gemini.txt.
std::string geminiKeyPathFor(const std::string& localAppData, const std::string& home);

// The key file's location from the environment: LOCALAPPDATA, else the home folder
// (USERPROFILE; on Linux HOME when USERPROFILE is unset).
std::string geminiKeyPath();

// The key to use, looked up afresh on every call; "" when there is none.
std::string geminiKey();

// Keys shorter than this show nothing of themselves: 7 characters of 10 would give most away.
constexpr std::size_t kHintMinChars = 20;

// What the page may see of a key: its first 4 and last 3 characters around "…" when it has at
// least kHintMinChars characters, otherwise nothing. An invalid byte counts as one character.
std::string keyHint(const std::string& key);

}  // namespace yaro
