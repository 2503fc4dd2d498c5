#pragma once
// Reading videos out of the video site's results page: the initial-data object is cut out of
// the HTML, parsed, and walked for lockup and renderer entries.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_depth.h"
#include "core/records.h"

namespace yaro {

constexpr std::size_t kMaxVideos = 8;
constexpr std::size_t kVideoIdBytes = 11;
// Longer titles are cut to this many characters wherever they are shown or sent.
constexpr std::size_t kMaxTitleChars = 300;

// An id is 11 characters of A-Z, a-z, 0-9, "-" and "_"; nothing else reaches a URL or the page.
bool validVideoId(std::string_view id);

// The bytes of the object that follows the first "ytInitialData", from its first "{" through
// the brace that closes it (strings and escapes honoured); none when it is missing or unclosed.
std::optional<std::string_view> initialDataSlice(std::string_view page);

// Parses the object, keeping only what the walks below can use: lockup and renderer entries,
// the members they read, duration badges, and the containers on the way to them. The walks
// give the same results on this tree as on the full one. None on invalid JSON or nesting
// deeper than kMaxJsonDepth.
std::optional<nlohmann::json> loadVideoTree(std::string_view object);

// Up to 8 distinct videos with valid ids, in the order found, titles cut to kMaxTitleChars;
// empty when nothing is usable.
std::vector<Video> parseYouTube(std::string_view page, const std::string& thumbnailHost);

// Appends every candidate under `value`, depth first, the entry itself before its members.
void walkVideos(const nlohmann::json& value, std::vector<Video>& out,
                const std::string& thumbnailHost);
std::optional<Video> lockupVideo(const nlohmann::json& entry, const std::string& thumbnailHost);
std::optional<Video> rendererVideo(const nlohmann::json& entry, const std::string& thumbnailHost);
// The first duration badge text (one holding ":") met depth first; "" when none.
std::string firstDuration(const nlohmann::json& value);

std::string thumbnailUrl(const std::string& thumbnailHost, const std::string& id);

}  // namespace yaro
