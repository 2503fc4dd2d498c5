#include "services/youtube.h"

#include "common/url.h"
#include "common/utf8.h"
#include "core/cascade.h"
#include "services/youtube_parse.h"

namespace yaro {
namespace {

constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/131.0.0.0 Safari/537.36";
constexpr const char* kAcceptLanguage = "ar,en;q=0.8";
// The probe only needs the status; a small body read to its end keeps the connection usable.
constexpr std::size_t kOembedBodyLimit = std::size_t{16} * 1024;

}  // namespace

std::string resultsPageUrl(const std::string& siteHost, const std::string& text) {
  return siteHost + "/results?hl=ar&gl=EG&search_query=" + escapeQueryComponent(text);
}

std::string oembedUrl(const std::string& siteHost, const std::string& videoId) {
  return siteHost +
         "/oembed?format=json&url=" + escapeQueryComponent(siteHost + "/watch?v=" + videoId);
}

Result<std::vector<Video>> searchYouTube(VideoSearch& search, const std::string& query) {
  std::string text = utf8::trim(query);
  if (text.empty()) text = kDefaultSearchQuery;
  {
    std::lock_guard<std::mutex> lock(search.mu);
    if (!search.cached.empty() && search.cachedQuery == text &&
        search.now() - search.cachedAt < kVideoCacheLifetime) {
      return success(search.cached);
    }
  }
  platform::HttpRequest req;
  req.url = resultsPageUrl(search.siteHost, text);
  req.headers = {{"User-Agent", kUserAgent}, {"Accept-Language", kAcceptLanguage}};
  req.maxBody = kResultsPageLimit;
  YARO_TRY_ASSIGN(platform::HttpResponse resp, search.fetch(req));
  std::vector<Video> videos = parseYouTube(resp.body, search.thumbnailHost);
  resp.body = std::string();  // the page is done with before the cache is touched
  if (videos.empty()) return failure<std::vector<Video>>("no results parsed");
  {
    std::lock_guard<std::mutex> lock(search.mu);
    search.cachedQuery = text;
    search.cachedAt = search.now();
    search.cached = videos;
  }
  return success(std::move(videos));
}

bool embeddable(const VideoSearch& search, const std::string& videoId) {
  platform::HttpRequest req;
  req.url = oembedUrl(search.siteHost, videoId);
  req.maxBody = kOembedBodyLimit;
  const auto resp = search.fetch(req);
  if (!resp.ok()) return true;
  return resp.value().status == 200;
}

}  // namespace yaro
