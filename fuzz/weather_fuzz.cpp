// Forecast replies: decoding fails cleanly or gives a reading that makes a sentence, and only
// bodies within the nesting bound are ever read.
#include <string_view>

#include "common/json_depth.h"
#include "services/weather.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto r = yaro::decodeWeather(body);
  if (r.ok() && yaro::weatherSentence(r.value()).empty()) __builtin_trap();
  if (r.ok() && !yaro::jsonDepthWithin(body)) __builtin_trap();
  return 0;
}
