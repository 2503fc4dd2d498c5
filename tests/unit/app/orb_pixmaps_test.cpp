// The orb's pixels for the Linux status icon, compiled from the .ico by tools/embed_pixmaps.py:
// every size whole, alpha first (the order a StatusNotifierItem host reads), the round orb on
// a clear square and blue at its heart as the drawing is.
#include <gtest/gtest.h>

#include <set>

#include "app/orb_icon.h"

namespace yaro {
namespace {

struct Argb {
  int a, r, g, b;
};

Argb pixelAt(const platform::TrayPixmap& p, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * p.width + x) * 4;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(p.argb[at + i]); };
  return {byte(0), byte(1), byte(2), byte(3)};
}

TEST(OrbPixmaps, EverySizeIsWholeClearAtTheCornersAndOpaqueBlueAtTheHeart) {
  std::set<int> sizes;
  for (const platform::TrayPixmap& p : kOrbPixmaps) {
    SCOPED_TRACE(p.width);
    sizes.insert(p.width);
    ASSERT_EQ(p.width, p.height);
    ASSERT_EQ(p.argb.size(), static_cast<std::size_t>(p.width) * p.height * 4);
    const int last = p.width - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
      EXPECT_EQ(pixelAt(p, x, y).a, 0) << x << "," << y;
    const Argb heart = pixelAt(p, p.width / 2, p.height / 2);
    EXPECT_EQ(heart.a, 255);
    EXPECT_GT(heart.b, heart.g);
    EXPECT_GT(heart.g, heart.r);
  }
  // The sizes panels draw at, from the small bar to a high-density one.
  EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64}));
}

}  // namespace
}  // namespace yaro
