#include "services/tts.h"

#include "common/url.h"
#include "common/utf8.h"

namespace yaro {
namespace {

constexpr std::size_t kTextLimit = 190;       // code points; the voice refuses longer texts
constexpr std::size_t kAudioLimit = 4 << 20;  // bytes passed on at most
constexpr std::size_t kSmallestAudio = 500;   // anything shorter is an error page, not audio
constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/131.0.0.0 Safari/537.36";

}  // namespace

std::string ttsUrl(const std::string& host, const std::string& text) {
  const std::string kept = utf8::cut(utf8::trim(text), kTextLimit);
  return host +
         "/translate_tts?ie=UTF-8&client=tw-ob&tl=ar&ttsspeed=0.92&q=" + escapeQueryComponent(kept);
}

Result<std::string> googleTTS(const HttpFetch& fetch, const std::string& host,
                              const std::string& text) {
  platform::HttpRequest req;
  req.url = ttsUrl(host, text);
  req.headers = {{"User-Agent", kUserAgent}, {"Referer", host + "/"}};
  req.maxBody = kAudioLimit;
  YARO_TRY_ASSIGN(platform::HttpResponse res, fetch(req));
  if (res.status != 200) return failure("tts status " + std::to_string(res.status));
  // An error page sent with 200, or audio cut at the limit, must not be played nor kept.
  if (!isAudioType(res.contentType))
    return failure("tts not audio: " + utf8::cut(res.contentType, 60));
  if (res.truncated) return failure("tts cut at 4 MiB");
  if (res.body.size() < kSmallestAudio) return failure("tts empty");
  return success(std::move(res.body));
}

std::vector<std::string> speechChunks(const std::string& text) {
  constexpr std::size_t kChunkUnits = 165;
  // The pieces, each ending after a mark, with their lengths in UTF-16 units.
  std::vector<std::pair<std::string, std::size_t>> pieces(1);
  bool afterMark = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = utf8::decode(text, pos);
    if (afterMark && utf8::isSpace(cp)) continue;
    if (afterMark) pieces.emplace_back();
    utf8::append(pieces.back().first, cp);
    pieces.back().second += cp > 0xFFFF ? 2 : 1;
    afterMark = cp == U'.' || cp == U'!' || cp == U'؟' || cp == U'،' || cp == U':' || cp == U'\n';
  }
  std::vector<std::string> out;
  std::string buf;
  std::size_t units = 0;
  for (const auto& [piece, size] : pieces) {
    if (units + size > kChunkUnits) {
      if (!utf8::trim(buf).empty()) out.push_back(utf8::trim(buf));
      buf = piece;
      units = size;
    } else {
      buf += piece;
      units += size;
    }
  }
  if (!utf8::trim(buf).empty()) out.push_back(utf8::trim(buf));
  if (out.empty()) out.push_back(text);
  return out;
}

bool isAudioType(const std::string& contentType) {
  std::string type = utf8::lower(utf8::trim(contentType.substr(0, contentType.find(';'))));
  return type.rfind("audio/", 0) == 0 && type.size() > 6;
}

}  // namespace yaro
