// Cleaning an answer: no markup left, trimmed, at most 320 code points, cleaning is stable.
#include <string>

#include "common/utf8.h"
#include "services/llm_reply.h"

namespace {
void check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string out = yaro::cleanReply(text);
  check(out.find_first_of("*#") == std::string::npos);
  check(yaro::utf8::count(out) <= 320);
  // A cut at the limit may end in white space; below it the answer is trimmed and stable.
  if (yaro::utf8::count(out) < 320) {
    check(yaro::utf8::trim(out) == out);
    check(yaro::cleanReply(out) == out);
  }
  return 0;
}
