// parseYouTube on a results page: median time over repeated runs and the peak heap it takes
// beyond the page itself, next to a complete nlohmann parse of the same object for contrast.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "services/youtube_parse.h"

namespace {

std::atomic<long long> live{0};
std::atomic<long long> peak{0};

void note(long long delta) {
  const long long now = live.fetch_add(delta) + delta;
  long long p = peak.load();
  while (now > p && !peak.compare_exchange_weak(p, now)) {
  }
}

}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  note(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  note(-static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

template <class F>
void measure(const char* label, std::size_t bytes, int runs, F f) {
  std::vector<double> ms;
  long long worst = 0;
  std::size_t found = 0;
  for (int i = 0; i < runs; ++i) {
    peak = live.load();
    const long long before = live.load();
    const auto t0 = std::chrono::steady_clock::now();
    found = f();
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    worst = std::max(worst, peak.load() - before);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-28s %9.2f ms median (min %.2f)  peak heap +%6.2f MiB (%.2fx the page)  %zu\n",
              label, ms[ms.size() / 2], ms.front(), worst / 1048576.0,
              static_cast<double>(worst) / static_cast<double>(bytes), found);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: parse_bench page.html [runs]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string page = ss.str();
  const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
  std::printf("%s: %.2f MiB\n", argv[1], page.size() / 1048576.0);
  // The figure after the peak is the number of videos, or of top-level members.
  measure("parseYouTube", page.size(), runs,
          [&] { return yaro::parseYouTube(page, "https://i.ytimg.com").size(); });
  // The same object as one complete tree, as a plain parse would hold it.
  measure("complete nlohmann tree", page.size(), runs, [&] {
    const auto slice = yaro::initialDataSlice(page);
    const auto tree = nlohmann::json::parse(*slice);
    return tree.size();  // top-level members
  });
  return 0;
}
