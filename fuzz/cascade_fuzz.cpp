// One utterance through normalisation and the whole cascade, with recording stand-ins for the
// desktop and network operations. The first bytes choose how the stand-ins answer.
#include <fuzzer/FuzzedDataProvider.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/ask_handler.h"
#include "common/utf8.h"
#include "core/cascade.h"
#include "core/catalogues.h"
#include "core/music.h"
#include "core/normalize.h"

namespace {

using namespace yaro;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const auto mode = in.ConsumeIntegral<uint16_t>();
  const std::string text = utf8::trim(in.ConsumeRemainingBytesAsString());

  const std::string n = normalize(text);
  check(normalize(n) == n);  // normalising twice changes nothing
  if (text.empty()) return 0;

  std::vector<std::string> calls;
  CascadeOps ops;
  ops.addPending = [&](ActionKind kind, const std::string& arg, const std::string& say) {
    calls.push_back("pending " + std::string(actionName(kind)) + arg + say);
    return std::string("p1-1");
  };
  ops.runAction = [&](const Action& a) {
    calls.push_back("run " + std::string(actionName(a.kind)) + a.arg + a.app.Exec + a.app.Name);
    return std::string("تمام");
  };
  ops.findFile = [mode](const std::string& name) {
    if (mode & 0x2000) return std::string();
    return "/home/u/" + name + (mode & 0x4000 ? ".EXE" : ".txt");
  };
  ops.timeLine = [] { return std::string("الساعة"); };
  ops.dateLine = [] { return std::string("النهارده"); };
  ops.greetingLine = [] { return std::string("أهلا"); };
  ops.weatherReport = [mode]() -> Result<std::string> {
    if (mode & 1) return failure<std::string>("weather failed");
    return success(std::string("الجو"));
  };
  ops.findApp = findApp;
  ops.findSite = findSite;
  ops.findFolder = findFolder;
  const CatalogueLookups lookups{findApp, findSite, findFolder};
  ops.isMusicRequest = [lookups](const std::string& t) { return isMusicRequest(t, lookups); };
  ops.extractMusicQuery = extractMusicQuery;
  ops.searchYouTube = [&, mode](const std::string& q) -> Result<std::vector<Video>> {
    calls.push_back("search " + q);
    if (mode & 2) return failure<std::vector<Video>>("no results parsed");
    std::vector<Video> v;
    for (int i = 0; i < ((mode >> 2) & 7); ++i)
      v.push_back(Video{"abcdefghij" + std::to_string(i % 10), q + std::to_string(i),
                        "3:0" + std::to_string(i), "t"});
    return success(v);
  };
  ops.embeddable = [mode](const std::string& id) { return ((mode >> 5) + id.back()) & 1; };
  ops.llmReply = [&, mode](const std::string& u) -> Result<std::string> {
    calls.push_back("llm " + u);
    if (mode & 0x100) return failure<std::string>("empty llm reply");
    return success(mode & 0x200 ? std::string() : u.substr(0, 40));
  };
  // Passing some operations over must not break the rules that remain.
  if (mode & 0x400) ops.llmReply = nullptr;
  if (mode & 0x800) ops.searchYouTube = nullptr;
  if (mode & 0x1000) ops.runAction = nullptr;
  if (mode & 0x8000) ops.findFile = nullptr;

  const AskResponse r = ask(ops, text);
  check(!r.Say.empty());
  check(r.Chips.size() <= 3);
  check(r.Open.size() < kMaxSearchUrl);  // what a program will take
  const std::string out = encodeAskResponse(r);
  check(!out.empty() && out.back() == '\n');
  const auto j = nlohmann::json::parse(out, nullptr, false);
  check(j.is_object() && j.contains("say"));
  return 0;
}
