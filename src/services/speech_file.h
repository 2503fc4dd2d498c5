#pragma once
// The speech cache's file: the audio of the fixed sentences, kept between runs in the per-user
// folder. Little-endian throughout:
//   "YAROTTS\n", version (u32) = 1, entry count (u32), then per entry, most recently used first:
//   synthesis time (i64, Unix seconds), text length (u32), audio length (u32),
//   FNV-1a 64 of the text followed by the audio (u64), the text, the audio.
// A file that fails any check (its magic, version, a length past the limits or the end, a hash,
// bytes after the last entry) is set aside whole: nothing in it is trusted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace yaro {

struct KeptSpeech {
  std::string text;
  std::string audio;
  std::int64_t storedAt = 0;  // Unix seconds of the synthesis
};

inline constexpr std::uint32_t kSpeechFileVersion = 1;
inline constexpr std::size_t kSpeechFileHeader = 16;   // magic, version, count
inline constexpr std::size_t kSpeechEntryHeader = 24;  // time, two lengths, hash
inline constexpr std::size_t kSpeechTextLimit = 4096;
inline constexpr std::size_t kSpeechAudioLimit = std::size_t{4} << 20;

// What an entry adds to the file.
std::size_t speechFileCost(const KeptSpeech& entry);

std::string encodeSpeechFile(const std::vector<KeptSpeech>& entries);

// The entries of a whole file, in the file's order, or why it is set aside.
Result<std::vector<KeptSpeech>> decodeSpeechFile(std::string_view bytes);

}  // namespace yaro
