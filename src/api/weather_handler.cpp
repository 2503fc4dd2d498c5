#include "api/weather_handler.h"

#include "api/app.h"
#include "http/json_reply.h"

namespace yaro {

void handleWeather(App& app, const Request&, Reply& reply) {
  const auto report = app.ports.places.weatherReport ? app.ports.places.weatherReport()
                                                     : failure<std::string>("no weather");
  ordered_json out;
  out["ok"] = report.ok();
  out["say"] = report.ok() ? report.value() : std::string("مش قادر أجيب الجو دلوقتي.");
  writeJSON(reply, out);
}

}  // namespace yaro
