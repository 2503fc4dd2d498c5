#pragma once
// The speech proxy: the spoken Arabic audio of a short text, fetched from the online voice.
#include <string>
#include <vector>

#include "common/result.h"
#include "services/http_fetch.h"

namespace yaro {

// The voice's address for a text on `host`: trimmed, cut to 190 code points and escaped.
std::string ttsUrl(const std::string& host, const std::string& text);

// MP3 bytes (at most 4 MiB) from the voice at `host`, asked through `fetch`, or "tts status
// <code>", "tts not audio" (a content type other than audio/…), "tts cut at 4 MiB" (a longer body),
// "tts empty" or the transport's error.
Result<std::string> googleTTS(const HttpFetch& fetch, const std::string& host,
                              const std::string& text);

// The pieces the page asks the voice for, one request each, as `splitChunks` in web/app.js
// cuts them: after every . ! ؟ ، : and line end, dropping the white space that follows, with
// neighbouring pieces joined while they fit in 165 UTF-16 units, each trimmed. The speech cache
// keeps and fetches ahead exactly these texts.
std::vector<std::string> speechChunks(const std::string& text);

// Whether a Content-Type header names audio ("audio/mpeg", "Audio/MPEG; charset=x").
bool isAudioType(const std::string& contentType);

}  // namespace yaro
