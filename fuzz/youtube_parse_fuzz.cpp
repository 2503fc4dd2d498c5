// Results pages: at most eight distinct videos, each with a valid id and a title of at most
// 300 characters, whatever the page.
#include <set>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "services/youtube_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view page(reinterpret_cast<const char*>(data), size);
  const auto videos = yaro::parseYouTube(page, "https://i.ytimg.test");
  if (videos.size() > yaro::kMaxVideos) __builtin_trap();
  std::set<std::string> ids;
  for (const auto& v : videos) {
    if (!yaro::validVideoId(v.id)) __builtin_trap();
    if (yaro::utf8::count(v.title) > yaro::kMaxTitleChars) __builtin_trap();
    if (!ids.insert(v.id).second) __builtin_trap();
  }
  // The same bytes with the marker in front reach the object walk directly.
  std::string wrapped = "var ytInitialData = ";
  wrapped.append(page);
  (void)yaro::parseYouTube(wrapped, "https://i.ytimg.test");
  return 0;
}
