/*
 * Tests WarpQuad, which draws the part of a source rectangle that a four-corner mapping carries
 * into a destination quadrilateral, clipped to a destination rectangle. WarpQuad takes the
 * destination corners before the source corners: (src, dst, srcRect, interpolation, to, from,
 * destRect). The tests check exact copies under equal quads, the corner mapping under scaling, and
 * the limits on which pixels are written. They also check that every SIMD path and any row-band
 * threshold gives the scalar bytes, and that degenerate quads draw nothing. The last test builds a
 * per-pixel oracle from even-odd edge crossings and WarpPositionsScalar.
 */
#include "gfx/ops/Warp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "gfx/kernels/RowBands.h"
#include "gfx/kernels/SimdPath.h"
#include "gfx/kernels/WarpKernels.h"
#include "tests/gfx/PixelTestSupport.h"

namespace capyra {
namespace {

// Random bytes over all ImageSize bytes, reproducible from start.
void Noise(TDIB& b, uint32_t start) {
  std::mt19937 rng(start);
  for (int32_t i = 0; i < b.ImageSize(); ++i) b.PixelArray()[i] = static_cast<uint8_t>(rng());
}

// Copies the pixel's 3 or 4 bytes into a zeroed uint32, so 24- and 32-bit pixels compare as single
// numbers.
uint32_t Pixel(const TDIB& b, int32_t x, int32_t y) {
  uint32_t v = 0;
  std::memcpy(&v, b.ScanLine(y) + x * b.PixelSize(), static_cast<size_t>(b.PixelSize()));
  return v;
}

std::vector<uint8_t> Snapshot(const TDIB& b) { return {b.PixelArray(), b.PixelArray() + b.ImageSize()}; }

// With identical quads and full bounds, every interpolation must reproduce the source exactly.
TEST(WarpQuad, EqualQuadsCopyTheSource) {
  for (uint32_t k : {kInterpNearest, kInterpLinear, kInterpCubic}) {
    for (int32_t bits : {24, 32}) {
      TDIB src(30, 20, bits), dst(30, 20, bits);
      Noise(src, 1);
      const TPointF quad[4] = {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
      testing_support::ForEachPath([&](TSimdPath) {
        // Clearing inside the lambda gives each path the same all-zero start.
        std::memset(dst.PixelArray(), 0, static_cast<size_t>(dst.ImageSize()));
        WarpQuad(src, dst, src.BoundsRect(), k, quad, quad, dst.BoundsRect());
        for (int32_t y = 0; y < 20; ++y)
          for (int32_t x = 0; x < 30; ++x) ASSERT_EQ(Pixel(dst, x, y), Pixel(src, x, y)) << k << " " << x << "," << y;
      });
    }
  }
}

TEST(WarpQuad, ShiftAndScaleMapCornersOntoCorners) {
  // Doubling into (10, 10)-(30, 30): destination pixel (10 + 2i, 10 + 2j) shows source (i, j).
  TDIB src(10, 10, 32), dst(40, 40, 32);
  Noise(src, 2);
  std::memset(dst.PixelArray(), 0, static_cast<size_t>(dst.ImageSize()));
  const TPointF from[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const TPointF to[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  // Example: destination (17, 12) must show source ((17 - 10) / 2, (12 - 10) / 2) = (3, 1).
  WarpQuad(src, dst, src.BoundsRect(), kInterpNearest, to, from, dst.BoundsRect());
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
      ASSERT_EQ(Pixel(dst, x, y), inside ? Pixel(src, (x - 10) / 2, (y - 10) / 2) : 0u) << x << "," << y;
    }
  }
}

TEST(WarpQuad, WritesOnlyInsideQuadDestRectAndSourceRect) {
  TDIB src(40, 40, 32), dst(50, 50, 32);
  Noise(src, 3);
  std::memset(dst.PixelArray(), 0, static_cast<size_t>(dst.ImageSize()));
  // A triangle-like trapezoid; srcRect holds only the left half of the source.
  const TPointF from[4] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  const TPointF to[4] = {{20, 5}, {30, 5}, {45, 45}, {5, 45}};
  const TRect destRect{0, 0, 50, 30};
  WarpQuad(src, dst, TRect{0, 0, 20, 40}, kInterpLinear, to, from, destRect);
  int32_t written = 0;
  for (int32_t y = 0; y < 50; ++y) {
    for (int32_t x = 0; x < 50; ++x) {
      if (Pixel(dst, x, y) == 0) continue;
      ++written;
      ASSERT_LT(y, 30);
      // Inside the trapezoid's left half: the source x of the centre is below 20, which
      // for this mapping means left of the trapezoid's vertical middle line x = 25.
      ASSERT_LT(x + 0.5, 25.0) << x << "," << y;
      // t is the centre's fraction of the way from y = 5 to y = 45; the left edge runs from (20,
      // 5) to (5, 45), so its x is 20 - 15t, e.g. 12.69 at row 24.
      const double t = (y + 0.5 - 5) / 40;
      ASSERT_GE(x + 0.5, 20 - 15 * t - 1e-9) << x << "," << y;
    }
  }
  // This keeps the test from passing when nothing is drawn.
  EXPECT_GT(written, 100);
}

TEST(WarpQuad, SimdMatchesScalarReference) {
  TDIB src(120, 90, 32);
  Noise(src, 4);
  const TPointF from[4] = {{2.5, 1}, {118, 3.25}, {110, 88}, {0, 80}};
  const TPointF to[4] = {{17.3, 9.1}, {150.2, 0}, {160, 99}, {3, 120.7}};
  for (uint32_t k : {kInterpNearest, kInterpLinear, kInterpCubic}) {
    std::vector<uint8_t> reference;
    testing_support::ForEachPath([&](TSimdPath p) {
      TDIB dst(170, 130, 32);
      // The 0x3C fill means pixels left untouched must also match.
      std::memset(dst.PixelArray(), 0x3C, static_cast<size_t>(dst.ImageSize()));
      WarpQuad(src, dst, TRect{1, 1, 119, 89}, k, to, from, TRect{5, 2, 165, 125});
      // reference stays empty until the scalar path runs, so ForEachPath must visit
      // TSimdPath::Scalar first.
      if (p == TSimdPath::Scalar) reference = Snapshot(dst);
      else EXPECT_TRUE(Snapshot(dst) == reference) << k;
    });
  }
}

TEST(WarpQuad, OneOrTwoThreadsGiveTheSameBytes) {
  TDIB src(900, 500, 32);
  Noise(src, 5);
  const TPointF from[4] = {{0, 0}, {900, 0}, {900, 500}, {0, 500}};
  const TPointF to[4] = {{60, 20}, {850, 0}, {900, 500}, {0, 470}};
  for (uint32_t k : {kInterpLinear, kInterpCubic}) {
    TDIB one(900, 500, 32), two(900, 500, 32);
    std::memset(one.PixelArray(), 0, static_cast<size_t>(one.ImageSize()));
    std::memset(two.PixelArray(), 0, static_cast<size_t>(two.ImageSize()));
    // Threshold 0 keeps every row on this thread; 1 shares from the smallest picture on.
    const int64_t was = RowBandThreshold();
    SetRowBandThreshold(0);
    WarpQuad(src, one, src.BoundsRect(), k, to, from, one.BoundsRect());
    SetRowBandThreshold(1);
    WarpQuad(src, two, src.BoundsRect(), k, to, from, two.BoundsRect());
    // The previous threshold is restored before comparing, so later tests run with the setting
    // they had before.
    SetRowBandThreshold(was);
    EXPECT_EQ(Snapshot(one), Snapshot(two)) << k;
  }
}

TEST(WarpQuad, DegenerateInputDrawsNothing) {
  TDIB src(10, 10, 32), dst(10, 10, 32);
  Noise(src, 6);
  std::memset(dst.PixelArray(), 0, static_cast<size_t>(dst.ImageSize()));
  const TPointF square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // All four points lie on y = x, so the target quad has no area.
  const TPointF line[4] = {{0, 0}, {5, 5}, {10, 10}, {2, 2}};
  // A NaN corner in the source quad; both calls above must leave dst all zero.
  const TPointF bad[4] = {{0, 0}, {std::nan(""), 0}, {10, 10}, {0, 10}};
  WarpQuad(src, dst, src.BoundsRect(), kInterpLinear, line, square, dst.BoundsRect());
  WarpQuad(src, dst, src.BoundsRect(), kInterpLinear, square, bad, dst.BoundsRect());
  TDIB other(10, 10, 24);
  WarpQuad(src, other, src.BoundsRect(), kInterpLinear, square, square, other.BoundsRect());
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(Pixel(dst, x, y), 0u);
}

// The vector cubic kernel works on pairs of pixels: pairs where one or both read past the
// readable area, odd counts and every fraction must still give the reference's bytes.
TEST(WarpQuad, CubicKernelMatchesReferenceOnScatteredPositions) {
  // The vector kernel under test is AVX2, so the test is skipped where that path is missing.
  if (!SimdPathAvailable(TSimdPath::Avx2)) GTEST_SKIP() << "no AVX2 here";
  TDIB src(40, 30, 32);
  Noise(src, 9);
  TWarpSource s;
  s.Data = src.Bits();
  s.Stride = src.WidthBytes();
  // The readable area is smaller than the 40 x 30 bitmap on every side.
  s.Left = 2, s.Top = 1, s.Right = 37, s.Bottom = 29;
  std::mt19937 rng(10);
  // Positions are fixed point at 256 per pixel and reach 3 pixels past each side, so reads fall
  // partly or wholly outside the readable area.
  std::uniform_int_distribution<int32_t> u(-3 * 256, 42 * 256), v(-3 * 256, 32 * 256);
  // Counts from 0 to 33 include an empty call and both odd and even counts.
  for (int32_t count = 0; count <= 33; ++count) {
    std::vector<int32_t> pu(static_cast<size_t>(count)), pv(pu.size());
    for (int32_t i = 0; i < count; ++i) pu[i] = u(rng), pv[i] = v(rng);
    // There are 4 bytes per pixel plus one guard pixel of 0xA5; got starts as a copy of want, so
    // the guard is compared too.
    std::vector<uint8_t> want(4 * pu.size() + 4, 0xA5), got(want);
    WarpCubicScalar(s, pu.data(), pv.data(), count, want.data());
    WarpCubicAvx2(s, pu.data(), pv.data(), count, got.data());
    ASSERT_EQ(got, want) << count << " pixels";  // the guard pixel after them included
  }
}

// Every pixel is decided on its own here: centre inside the destination quadrilateral
// (even-odd, as the spans count it) and source point inside srcRect.
TEST(WarpQuad, WritesExactlyThePixelsThatMapInside) {
  struct TCase {
    const char* name;
    TPointF to[4];
    TRect srcRect;
  };
  std::vector<TCase> cases = {
      {"turned a little, like the breathing thumbnail", {{6.3, 2.1}, {95.7, 7.9}, {92.2, 61.4}, {3.1, 55.6}}, {0, 0, 90, 60}},
      {"strong perspective", {{30, 4}, {70, 4}, {98, 62}, {2, 62}}, {0, 0, 90, 60}},
      {"source rectangle cut on every side", {{6.3, 2.1}, {95.7, 7.9}, {92.2, 61.4}, {3.1, 55.6}}, {7, 5, 81, 52}},
  };
  // Random corners, crossed and concave ones included: some put the transform's line at
  // infinity across the picture, where a span's two ends map inside but its middle does not.
  std::mt19937 rng(8);
  // The corner ranges go past the 100 x 66 destination on all sides.
  std::uniform_real_distribution<double> cx(-30, 130), cy(-20, 86);
  for (int i = 0; i < 400; ++i) {
    TCase c{"random corners", {}, {0, 0, 90, 60}};
    for (TPointF& p : c.to) p = TPointF{cx(rng), cy(rng)};
    cases.push_back(c);
  }
  const TPointF from[4] = {{0, 0}, {90, 0}, {90, 60}, {0, 60}};
  TDIB src(90, 60, 32);
  Noise(src, 7);
  // With alpha 0 in every source pixel, no drawn pixel can equal the 0xFF fill, so any 0xFFFFFFFF
  // pixel was not written.
  for (int32_t i = 0; i < src.Width() * src.Height(); ++i) src.PixelArray()[4 * i + 3] = 0;  // never the marker
  for (const TCase& c : cases) {
    double h[8];
    // Corners for which QuadTransform fails are skipped; h holds its 8 coefficients for the
    // position oracle.
    if (!QuadTransform(c.to, from, h)) continue;
    TDIB dst(100, 66, 32);
    std::memset(dst.PixelArray(), 0xFF, static_cast<size_t>(dst.ImageSize()));
    WarpQuad(src, dst, c.srcRect, kInterpNearest, c.to, from, dst.BoundsRect());
    for (int32_t y = 0; y < dst.Height(); ++y) {
      const double yc = y + 0.5;
      std::vector<int32_t> pu(static_cast<size_t>(dst.Width())), pv(pu.size());
      // These are the source positions for every column of row y, in the same 1/256 units the
      // kernels use.
      WarpPositionsScalar(h, y, 0, dst.Width(), pu.data(), pv.data());
      for (int32_t x = 0; x < dst.Width(); ++x) {
        bool inQuad = false;
        for (int k = 0; k < 4; ++k) {
          const TPointF& a = c.to[k];
          const TPointF& b = c.to[(k + 1) % 4];
          // An edge counts only if it straddles the centre line, with the test half-open so a
          // vertex on the line is counted once.
          if ((a.Y <= yc) == (b.Y <= yc)) continue;
          const double cross = a.X + (yc - a.Y) * (b.X - a.X) / (b.Y - a.Y);
          // The crossing toggles pixel x when ceil(cross - 0.5) <= x: a crossing at 12.5 toggles
          // pixel 12, but one at 12.6 gives ceil(12.1) = 13 and does not.
          if (std::ceil(cross - 0.5) <= x) inQuad = !inQuad;
        }
        // Example: for srcRect {7, 5, 81, 52}, u must lie in [1664, 20608) and v in [1152, 13184).
        const bool inSource = pu[x] >= c.srcRect.Left * 256 - 128 && pu[x] < c.srcRect.Right * 256 - 128 &&
                              pv[x] >= c.srcRect.Top * 256 - 128 && pv[x] < c.srcRect.Bottom * 256 - 128;
        ASSERT_EQ(Pixel(dst, x, y) != 0xFFFFFFFFu, inQuad && inSource) << c.name << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace capyra
