#include "api/yt_handler.h"

#include "api/app.h"
#include "common/utf8.h"
#include "http/json_reply.h"

namespace yaro {

void handleYT(App& app, const Request& req, Reply& reply) {
  const auto found = app.ports.music.searchYouTube
                         ? app.ports.music.searchYouTube(utf8::trim(req.queryParam("q")))
                         : failure<std::vector<Video>>("no video search");
  // Members in ascending order; "items" is an array even when empty.
  ordered_json out;
  if (!found.ok()) out["error"] = found.error();
  out["items"] = ordered_json::array();
  for (const Video& v : found.ok() ? found.value() : std::vector<Video>{}) {
    ordered_json item;
    item["id"] = v.id;
    item["title"] = v.title;
    item["duration"] = v.duration;
    item["thumb"] = v.thumb;
    out["items"].push_back(std::move(item));
  }
  out["ok"] = found.ok();
  writeJSON(reply, out);
}

}  // namespace yaro
