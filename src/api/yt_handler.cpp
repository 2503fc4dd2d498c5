#include "api/yt_handler.h"

#include "api/json_io.h"
#include "common/utf8.h"
#include "net/youtube.h"

namespace yaro {

void handleYT(App&, const Request& req, Reply& reply) {
  const auto found = searchYouTube(videoSearch(), utf8::trim(req.queryParam("q")));
  // Members in ascending order; "items" is an array even when empty.
  ordered_json out;
  if (!found.ok()) out["error"] = found.error();
  out["items"] = ordered_json::array();
  for (const Video& v : found.value()) {
    ordered_json item;
    item["id"] = v.ID;
    item["title"] = v.Title;
    item["duration"] = v.Duration;
    item["thumb"] = v.Thumb;
    out["items"].push_back(std::move(item));
  }
  out["ok"] = found.ok();
  writeJSON(reply, out);
}

}  // namespace yaro
