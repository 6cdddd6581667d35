// DrawDisc: the coverage model for small shapes, and the span fill of large ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gfx/ops/PixelOps.h"
#include "tests/gfx/PixelTestSupport.h"

namespace capyra {
namespace {

using namespace testing_support;

// Parameterised by SIMD path, so every test here runs once per path.
class Disc : public OnEveryPath {};

// The outer edge gives (r^2 - d^2) / (2r), about r - d near the rim, capped at 1. An Inner of at
// most 1 means no hole. Otherwise the hole radius h is Inner - 1, at least 1/1024, with coverage
// (d^2 - h^2) / (2h), and a pixel counts only where both are positive, as their product. For r =
// 2, a pixel at d = 1 gets 0.75 and one at d = 2 gets 0.
double Coverage(double d2, double radius, double inner) {
  const double o = std::min(1.0, (radius * radius - d2) * 0.5 / radius);
  if (inner <= 1) return o;
  const double h = std::max(inner - 1, 1.0 / 1024);
  const double i = std::min(1.0, (d2 - h * h) * 0.5 / h);
  return o > 0 && i > 0 ? o * i : 0;
}

// The picture DrawDisc must leave on a bitmap of one colour `ground`.
void ExpectDisc(int bits, uint32_t ground, uint32_t color, double opacity, double radius, double inner, double cy,
                double cx, bool large) {
  TDIBmp b(90, 80, bits), want(90, 80, bits);
  for (int32_t y = 0; y < 80; ++y) {
    for (int32_t x = 0; x < 90; ++x) b.SetPixel(x, y, ground), want.SetPixel(x, y, ground);
  }
  // Only pixels in this rounded box are touched. For cx = 10 and r = 2, e = 2.5, and nearbyint in
  // the default mode rounds 7.5 to 8 and 12.5 to 12, so the box holds columns 9 to 11.
  const double e = radius + 0.5;
  const TRect box{static_cast<int32_t>(std::nearbyint(cx - e)) + 1, static_cast<int32_t>(std::nearbyint(cy - e)) + 1,
                  static_cast<int32_t>(std::nearbyint(cx + e)), static_cast<int32_t>(std::nearbyint(cy + e))};
  for (int32_t y = 0; y < 80; ++y) {
    for (int32_t x = 0; x < 90; ++x) {
      if (!box.Contains(x, y)) continue;
      const double c = Coverage((x - cx) * (x - cx) + (y - cy) * (y - cy), radius, inner);
      // Large shapes fill fully covered pixels like FillRect, with the rounded opacity * 256 as
      // weight. Partial pixels, and every pixel of a small shape, blend with the truncated
      // coverage * opacity * 256.
      if (large && c >= 1) {
        FillRect(want, TRect{x, y, x + 1, y + 1}, color, static_cast<int32_t>(std::nearbyint(opacity * 256)));
      } else {
        const double p = c * opacity * 256;
        if (p > 0) want.BlendPixel(x, y, color, static_cast<int32_t>(p));
      }
    }
  }
  // The argument order is radius, inner, then cy before cx.
  DrawDisc(b, color, opacity, radius, inner, cy, cx);
  for (int32_t y = 0; y < 80; ++y) {
    for (int32_t x = 0; x < 90; ++x) {
      ASSERT_EQ(b.GetPixel(x, y), want.GetPixel(x, y))
          << bits << "-bit r " << radius << " inner " << inner << " at " << x << "," << y;
    }
  }
}

TEST_P(Disc, MatchesTheCoverageModel) {
  struct Case {
    double opacity, radius, inner, cy, cx;
    bool large;
  } cases[] = {
      {1.0, 2, 0, 10, 10, false},      {0.7, 5.3, 0, 20.4, 30.6, false},
      {0.5, 8, 4, 40, 40, false},      {1.0, 3, 10, 20, 20, false},   // hole wider than the disc: nothing at all
      {0.9, 16, 0.5, 40, 45, false},                                  // Inner between 0 and 1: a disc, per pixel
      {1.0, 30, 0, 40.3, 44.8, true},  {0.6, 25.5, 0, 38, 47, true},  // large discs
      {0.8, 30, 26, 40.5, 45.2, true}, {1.0, 36, 30, 40, 45, true},   // large thin rings
      {0.8, 30, 10, 40, 45, false},                                   // thick ring: per pixel
      {1.0, 40, 0, 5, 85, true},                                      // large and clipped by the bitmap
  };
  for (int bits : {24, 32}) {
    for (const Case& c : cases)
      ExpectDisc(bits, bits == 32 ? 0xFF204060 : 0x204060, 0xFFE0C0A0, c.opacity, c.radius, c.inner, c.cy, c.cx,
                 c.large);
  }
}

// At d = 1 the coverage is 0.75, so (11, 10) is lit. At d = 2 it is 0, and (12, 10) also lies
// outside the box.
TEST_P(Disc, SmallDiscAtAPixelCentreHasFullWeightInTheMiddleAndNoneTwoPixelsAway) {
  TDIBmp b(20, 20, 32);
  Zero(b);
  DrawDisc(b, 0xFFFFFFFF, 1.0, 2, 0, 10, 10);
  EXPECT_EQ(b.GetPixel(10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetPixel(12, 10), 0u);
  EXPECT_EQ(b.GetPixel(10, 8), 0u);
  EXPECT_NE(b.GetPixel(11, 10), 0u);
}

// A negative radius, a NaN opacity, a far-off centre and a zero opacity must each leave every byte
// zero.
TEST_P(Disc, BadArgumentsDrawNothing) {
  TDIBmp b(20, 20, 32);
  Zero(b);
  DrawDisc(b, 0xFFFFFFFF, 1.0, -3, 0, 10, 10);
  DrawDisc(b, 0xFFFFFFFF, NAN, 3, 0, 10, 10);
  DrawDisc(b, 0xFFFFFFFF, 1.0, 3, 0, 1e300, 10);
  DrawDisc(b, 0xFFFFFFFF, 0.0, 3, 0, 10, 10);
  for (int32_t i = 0; i < b.ImageSize(); ++i) ASSERT_EQ(b.PixelArray()[i], 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, Disc, ::testing::ValuesIn(AllPaths()), PathName);

}  // namespace
}  // namespace capyra
