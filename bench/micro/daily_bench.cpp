// The cost of the everyday answers computed on the machine: a day's prayer times, a Hijri
// date, and a spoken sum read and computed.
#include <benchmark/benchmark.h>

#include "core/hijri.h"
#include "core/prayer_times.h"
#include "core/sum_parse.h"

namespace yaro {
namespace {

void BM_PrayerDay(benchmark::State& state) {
  int day = 0;
  for (auto _ : state) {
    const CivilDate d = civilFromDayNumber(20000 + day++ % 365);
    benchmark::DoNotOptimize(prayerTimes(d, 31.2001, 29.9187));
  }
}
BENCHMARK(BM_PrayerDay);

// A date late in the table: the walk from its first year is the longest.
void BM_HijriDate(benchmark::State& state) {
  int day = 0;
  for (auto _ : state) {
    const CivilDate d = civilFromDayNumber(38000 + day++ % 365);
    benchmark::DoNotOptimize(hijriFromCivil(d));
  }
}
BENCHMARK(BM_HijriDate);

void BM_SpokenSum(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(sumReply("احسب قوس ميه وخمسين زائد 20% من 350 قوس على 3"));
}
BENCHMARK(BM_SpokenSum);

}  // namespace
}  // namespace yaro
