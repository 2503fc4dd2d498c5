// One ask through the whole cascade for a chat sentence (every rule is tried and none takes
// it, the dearest path): median time over repeated runs for a 20-word and a 2,000-word text.
// The desktop, network and model stand-ins answer at once, so only the understanding counts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/cascade.h"
#include "core/player.h"
#include "support/stand_in_ports.h"

namespace {

using namespace yaro;

// The tests' full set of stand-ins (each answers at once), with the program's own catalogues
// and music detection, and a chat that always answers.
CascadePorts standIns(PlayerQueue& queue) {
  CascadePorts p = standInPorts(queue);
  useRealWords(p);
  p.chat.llmReply = [](const std::string&) { return success(std::string("chat")); };
  return p;
}

double medianMicros(const CascadePorts& ports, const std::string& text, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const AskResponse r = ask(ports, text);
    const auto end = std::chrono::steady_clock::now();
    if (r.say != "chat") std::printf("unexpected reply: %s\n", r.say.c_str());
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  PlayerQueue queue;
  const CascadePorts ports = standIns(queue);
  if (!checkPorts(ports).ok()) std::printf("a port member is missing\n");
  // Twenty words of a question for the chat, as a recogniser writes them.
  const std::string twenty =
      "يا ترى ايه رايك في فكره اني اسافر الغردقه الاجازه الجايه مع صحابي ولا نروح دهب احسن "
      "بالنسبه للميزانيه دي";
  std::string twoThousand;
  for (int i = 0; i < 100; ++i) twoThousand += (i ? " " : "") + twenty;
  std::printf("ask, 20 words: %.1f us (median of 2000)\n", medianMicros(ports, twenty, 2000));
  std::printf("ask, 2000 words: %.1f us (median of 50)\n", medianMicros(ports, twoThousand, 50));
  return 0;
}
