// The language-model services' answers: the catalogue, the Gemini answer and the chat answer.
#include <string_view>

#include "common/utf8.h"
#include "services/models.h"
#include "services/reply_json.h"

namespace {
void check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto ranked = yaro::rankCatalogue(body);
  check(ranked.size() <= 5);
  // Every name goes into a request path: plain characters only.
  for (const auto& name : ranked) {
    check(!name.empty());
    for (const char c : name)
      check((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '.' || c == '-' || c == '_');
  }
  (void)yaro::readCatalogue(body);
  const auto gemini = yaro::readGeminiText(body);
  if (gemini.ok() && gemini.value()) check(yaro::utf8::valid(*gemini.value()));
  const auto chat = yaro::readChatText(body);
  if (chat.ok() && chat.value()) check(yaro::utf8::valid(*chat.value()));
  return 0;
}
