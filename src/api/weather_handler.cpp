#include "api/weather_handler.h"

#include "api/json_io.h"
#include "host/settings.h"
#include "net/weather.h"

namespace yaro {

void handleWeather(App&, const Request&, Reply& reply) {
  const auto report = weatherReport(platform::httpFetch, settings().weatherApiHost);
  ordered_json out;
  out["ok"] = report.ok();
  out["say"] = report.ok() ? report.value() : std::string("مش قادر أجيب الجو دلوقتي.");
  writeJSON(reply, out);
}

}  // namespace yaro
