#include "net/everyday_ops.h"

#include "intent/cascade.h"
#include "intent/clock_lines.h"
#include "intent/music.h"
#include "net/weather.h"
#include "net/youtube.h"

namespace yaro {

void registerEverydayOps(CascadeOps& ops) {
  registerClockLines(ops);
  registerWeather(ops);
  registerYouTube(ops, videoSearch());
  registerMusic(ops);
}

}  // namespace yaro
