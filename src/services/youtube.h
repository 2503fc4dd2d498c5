#pragma once
// The video search: the video site's results page without any key, a ten-minute cache of the
// last successful search, and the oEmbed probe that tells whether a video may be embedded.
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "common/result.h"
#include "core/records.h"
#include "services/http_fetch.h"

namespace yaro {

inline constexpr const char* kDefaultSearchQuery = "أغاني عربية مشهورة";
inline constexpr std::size_t kResultsPageLimit = std::size_t{8} * 1024 * 1024;
inline constexpr std::chrono::seconds kVideoCacheLifetime{600};

struct VideoSearch {
  VideoSearch(std::string site, std::string thumbs, HttpFetch f, MonoClock clock)
      : siteHost(std::move(site)),
        thumbnailHost(std::move(thumbs)),
        fetch(std::move(f)),
        now(std::move(clock)) {}

  const std::string siteHost;       // origin of the results page, oEmbed and watch pages
  const std::string thumbnailHost;  // origin of the thumbnail images
  const HttpFetch fetch;
  const MonoClock now;

  // The last successful search. `mu` guards the three and is never held on the network.
  std::mutex mu;
  std::string cachedQuery;
  std::chrono::steady_clock::time_point cachedAt;
  std::vector<Video> cached;  // never empty once written
};

// 1 to 8 videos, or the error "no results parsed" or the client's error. An empty query
// searches kDefaultSearchQuery. Failures leave the cache as it was.
Result<std::vector<Video>> searchYouTube(VideoSearch& search, const std::string& query);

// True when the oEmbed endpoint answers 200, or cannot be reached at all.
bool embeddable(const VideoSearch& search, const std::string& videoId);

std::string resultsPageUrl(const std::string& siteHost, const std::string& text);
std::string oembedUrl(const std::string& siteHost, const std::string& videoId);

}  // namespace yaro
