// DrawToDC and AlphaBlendToDC with a bitmap as the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gfx/ops/PixelOps.h"
#include "tests/gfx/PixelTestSupport.h"

namespace capyra {
namespace {

using namespace testing_support;

// Rounded division by 255: Div255(127) is 0, Div255(128) is 1 and Div255(255 * 128) is 128.
int Div255(int v) { return static_cast<int>(std::lround(v / 255.0)); }

// Both targets are filled from seed 2, so DrawToDC must leave exactly the bytes CopyTo leaves; the
// 24-bit source must also come out with alpha 255.
TEST(SurfaceBlits, DrawToDCIsAnOpaqueCopy) {
  TDIBmp src(9, 7, 24), a(12, 10, 32), b(12, 10, 32);
  FillRandom(src, 1);
  FillRandom(a, 2);
  FillRandom(b, 2);
  DrawToDC(src, a, 2, 1, TRect{1, 1, 8, 6});
  CopyTo(src, b, 2, 1, TRect{1, 1, 8, 6});
  EXPECT_EQ(Snapshot(a), Snapshot(b));
  EXPECT_EQ(a.GetPixel(2, 1) >> 24, 255u);
}

TEST(SurfaceBlits, AlphaBlendToDCUsesPerPixelAlphaOnlyForNonNegativeWeights) {
  struct Case {
    int srcBits, destBits, alpha;
  } cases[] = {{32, 32, 255}, {32, 32, 100},  {32, 32, -100}, {32, 32, 999},  {32, 24, 77},
               {24, 32, 200}, {24, 24, -255}, {32, 24, -30},  {24, 32, -1000}};
  for (const Case& c : cases) {
    TDIBmp src(6, 3, c.srcBits), dest(6, 3, c.destBits);
    if (c.srcBits == 32) {
      FillRandomPremultiplied(src, 3);
    } else {
      FillRandom(src, 3);
    }
    FillRandom(dest, 4);
    const auto before = Snapshot(dest);
    AlphaBlendToDC(src, dest, 0, 0, c.alpha, TRect{0, 0, 6, 3});
    // The weight is capped to 0..255 by magnitude: 999 becomes 255 and -100 becomes 100.
    const int ca = std::min(std::abs(c.alpha), 255);
    // Only a 32-bit source with a non-negative weight uses its own alpha; every other case is a
    // uniform mix.
    const bool perPixel = c.srcBits == 32 && c.alpha >= 0;
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 6; ++x) {
        // A 24-bit source has no alpha byte and counts as opaque.
        const int sa = c.srcBits == 32 ? *ByteAt(src, x, y, 3) : 255;
        for (int j = 0; j < dest.PixelSize(); ++j) {
          // On a 32-bit destination, channel 3 receives the source alpha.
          const int s = j < 3 ? *ByteAt(src, x, y, j) : sa;
          // The pixel's offset from PixelArray indexes the snapshot taken before the blend.
          const int d = before[static_cast<size_t>(ByteAt(dest, x, y, j) - dest.PixelArray())];
          // Example of the uniform mix: alpha -30 gives ca = 30 and want = round((30 s + 225 d) /
          // 255).
          const int want = perPixel ? std::min(255, Div255(s * ca) + Div255(d * (255 - Div255(sa * ca))))
                                    : Div255(ca * s + (255 - ca) * d);
          ASSERT_EQ(*ByteAt(dest, x, y, j), want) << c.srcBits << "->" << c.destBits << " alpha " << c.alpha;
        }
      }
    }
  }
}

// The three calls use a zero weight, an 8-bit source and the rectangle TRect{2, 2, 2, 4}, and none
// of them may change dest.
TEST(SurfaceBlits, ZeroWeightOrUnsupportedBitCountsDrawNothing) {
  TDIBmp src(4, 4, 32), dest(4, 4, 32), pal(4, 4, 8);
  FillRandom(src, 5);
  FillRandom(dest, 6);
  FillRandom(pal, 7);
  const auto before = Snapshot(dest);
  AlphaBlendToDC(src, dest, 0, 0, 0, TRect{0, 0, 4, 4});
  AlphaBlendToDC(pal, dest, 0, 0, 255, TRect{0, 0, 4, 4});
  AlphaBlendToDC(src, dest, 0, 0, 255, TRect{2, 2, 2, 4});
  EXPECT_EQ(Snapshot(dest), before);
}

}  // namespace
}  // namespace capyra
