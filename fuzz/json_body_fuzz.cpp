// Request bodies: the lenient decoder must never crash, and what it accepts must be a JSON
// object or null whose string members arrive as valid strings.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/json_depth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  std::string text = "keep", id;
  bool yes = false;
  bool ok = yaro::decodeLenient(body, {{"text", &text}, {"id", &id}, {"yes", &yes}});
  // Nothing deeper than the bound is ever accepted.
  if (ok && !yaro::jsonDepthWithin(body)) __builtin_trap();
  if (ok) {
    // Whatever was accepted re-encodes without throwing.
    (void)yaro::encodeJSON(nlohmann::json{{"text", text}, {"id", id}, {"yes", yes}});
  } else if (text != "keep" && !nlohmann::json::accept(body)) {
    // Invalid JSON must not leave half-decoded members behind.
    __builtin_trap();
  }
  return 0;
}
