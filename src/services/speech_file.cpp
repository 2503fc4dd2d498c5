#include "services/speech_file.h"

namespace yaro {
namespace {

constexpr std::string_view kMagic = "YAROTTS\n";

std::uint64_t fnv1a(std::string_view a, std::string_view b) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::string_view part : {a, b})
    for (const char c : part) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ull;
    }
  return h;
}

void put(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Reads little-endian numbers and byte runs, refusing to go past the end.
struct Reader {
  std::string_view in;
  std::size_t at = 0;

  bool number(std::uint64_t& v, int bytes) {
    if (in.size() - at < static_cast<std::size_t>(bytes)) return false;
    v = 0;
    for (int i = 0; i < bytes; ++i)
      v |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
    at += bytes;
    return true;
  }
  bool bytes(std::string& out, std::size_t n) {
    if (in.size() - at < n) return false;
    out.assign(in.substr(at, n));
    at += n;
    return true;
  }
};

}  // namespace

std::size_t speechFileCost(const KeptSpeech& entry) {
  return kSpeechEntryHeader + entry.text.size() + entry.audio.size();
}

std::string encodeSpeechFile(const std::vector<KeptSpeech>& entries) {
  std::string out(kMagic);
  put(out, kSpeechFileVersion, 4);
  put(out, entries.size(), 4);
  for (const KeptSpeech& e : entries) {
    put(out, static_cast<std::uint64_t>(e.storedAt), 8);
    put(out, e.text.size(), 4);
    put(out, e.audio.size(), 4);
    put(out, fnv1a(e.text, e.audio), 8);
    out += e.text;
    out += e.audio;
  }
  return out;
}

Result<std::vector<KeptSpeech>> decodeSpeechFile(std::string_view bytes) {
  using Entries = std::vector<KeptSpeech>;
  if (bytes.substr(0, kMagic.size()) != kMagic) return failure<Entries>("not a speech cache");
  Reader r{bytes, kMagic.size()};
  std::uint64_t version = 0, count = 0;
  if (!r.number(version, 4) || !r.number(count, 4)) return failure<Entries>("cut short");
  if (version != kSpeechFileVersion) return failure<Entries>("version " + std::to_string(version));
  // Each entry takes at least its header: a count beyond that is a lie, not a reason to reserve.
  if (count > (bytes.size() - r.at) / kSpeechEntryHeader) return failure<Entries>("cut short");
  Entries out;
  out.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t at = 0, textSize = 0, audioSize = 0, hash = 0;
    if (!r.number(at, 8) || !r.number(textSize, 4) || !r.number(audioSize, 4) || !r.number(hash, 8))
      return failure<Entries>("cut short");
    if (textSize == 0 || textSize > kSpeechTextLimit || audioSize == 0 ||
        audioSize > kSpeechAudioLimit)
      return failure<Entries>("entry " + std::to_string(i) + " has a length out of range");
    KeptSpeech e;
    e.storedAt = static_cast<std::int64_t>(at);
    if (!r.bytes(e.text, textSize) || !r.bytes(e.audio, audioSize))
      return failure<Entries>("cut short");
    if (fnv1a(e.text, e.audio) != hash)
      return failure<Entries>("entry " + std::to_string(i) + " does not match its hash");
    out.push_back(std::move(e));
  }
  if (r.at != bytes.size()) return failure<Entries>("bytes after the last entry");
  return success(std::move(out));
}

}  // namespace yaro
