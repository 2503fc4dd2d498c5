// One ask through the whole cascade for a chat sentence (every rule is tried and none takes
// it, the dearest path): median time over repeated runs for a 20-word and a 2,000-word text.
// The desktop, network and model stand-ins answer at once, so only the understanding counts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/cascade.h"
#include "core/catalogues.h"
#include "core/music.h"

namespace {

using namespace yaro;

CascadeOps standIns() {
  CascadeOps ops;
  ops.addPending = [](ActionKind, const std::string&, const std::string&) {
    return std::string("p1-1");
  };
  ops.runAction = [](const Action&) { return std::string("ok"); };
  ops.findFile = [](const std::string&) { return std::string(); };
  ops.timeLine = [] { return std::string("time"); };
  ops.dateLine = [] { return std::string("date"); };
  ops.greetingLine = [] { return std::string("hello"); };
  ops.weatherReport = [] { return success(std::string("weather")); };
  registerCatalogues(ops);
  registerMusic(ops);
  ops.searchYouTube = [](const std::string&) { return success(std::vector<Video>{}); };
  ops.embeddable = [](const std::string&) { return true; };
  ops.llmReply = [](const std::string&) { return success(std::string("chat")); };
  ops.reminders = [](const ReminderIntent&) { return std::string("reminded"); };
  ops.localDateTime = [] { return LocalDateTime{2026, 12, 17, 10, 26, 30}; };
  ops.forgetConversation = [] {};
  return ops;
}

double medianMicros(const CascadeOps& ops, const std::string& text, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const AskResponse r = ask(ops, text);
    const auto end = std::chrono::steady_clock::now();
    if (r.Say != "chat") std::printf("unexpected reply: %s\n", r.Say.c_str());
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  const CascadeOps ops = standIns();
  // Twenty words of a question for the chat, as a recogniser writes them.
  const std::string twenty =
      "يا ترى ايه رايك في فكره اني اسافر الغردقه الاجازه الجايه مع صحابي ولا نروح دهب احسن "
      "بالنسبه للميزانيه دي";
  std::string twoThousand;
  for (int i = 0; i < 100; ++i) twoThousand += (i ? " " : "") + twenty;
  std::printf("ask, 20 words: %.1f us (median of 2000)\n", medianMicros(ops, twenty, 2000));
  std::printf("ask, 2000 words: %.1f us (median of 50)\n", medianMicros(ops, twoThousand, 50));
  return 0;
}
