/*
 * Checks the box-filter family against slow references: MakeMeanDivisor's multiply-and-shift
 * replacement for division, BoxFilter's in-place window means, BoxBlur's repeated blur over
 * replicated edges, and BoxFilterTo's border modes into another bitmap. WindowMean and MeanOf
 * compute the expected bytes from an untouched snapshot, so any filtered result that fed back into
 * later windows would show. Most tests repeat the work on every SIMD path through ForEachPath.
 * Several switch row banding with SetRowBandThreshold, a global setting that each test here
 * restores.
 */
#include "gfx/kernels/RowBands.h"
#include "gfx/ops/BoxFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "gfx/ops/Borders.h"
#include "gfx/kernels/BoxKernels.h"
#include "gfx/ops/PixelOps.h"
#include "gfx/kernels/SimdPath.h"
#include "tests/gfx/PixelTestSupport.h"

namespace capyra {
namespace {

void Noise(TDIB& b, uint32_t start) {
  std::mt19937 rng(start);
  for (int32_t i = 0; i < b.ImageSize(); ++i) b.PixelArray()[i] = static_cast<uint8_t>(rng());
}

// Returns byte c of pixel (x, y), read through ScanLine so that row padding is skipped.
uint8_t At(const TDIB& b, int32_t x, int32_t y, int32_t c) { return b.ScanLine(y)[x * b.PixelSize() + c]; }

// Plain reference: the rounded (halves to even) mean of a window of a snapshot.
uint8_t WindowMean(const TDIB& b, int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t c) {
  // The sum is at most 255 * w * h, which fits 32 bits for every mask passed here.
  uint32_t sum = 0;
  for (int32_t y = y0; y < y0 + h; ++y)
    for (int32_t x = x0; x < x0 + w; ++x) sum += At(b, x, y, c);
  return MeanOf(sum, static_cast<uint32_t>(w * h));
}

TEST(MeanDivisor, MagicNumbersDivideExactly) {
  // The common masks get the 16-bit kernels; whatever is usable divides exactly.
  for (int32_t d : {4, 9, 25, 49, 81, 121, 225}) EXPECT_TRUE(MakeMeanDivisor(d).Usable) << d;
  for (int32_t d = 2; d <= 256; ++d) {
    const TMeanDivisor m = MakeMeanDivisor(d);
    if (!m.Usable) continue;
    // Each sampled n, up to 255 * d + d / 2 (the largest window sum plus half the divisor), must
    // give the exact quotient through (n * Magic) >> (16 + Shift). Only every 7th n is tried.
    for (uint32_t n = 0; n <= 255u * d + d / 2; n += 7) ASSERT_EQ((n * m.Magic) >> (16 + m.Shift), n / d) << d;
  }
  // 1 and divisors whose sums outgrow 16 bits take the 32-bit path.
  EXPECT_FALSE(MakeMeanDivisor(1).Usable);
  EXPECT_FALSE(MakeMeanDivisor(300).Usable);
  // Halves go to the even neighbour.
  EXPECT_EQ(MeanOf(2, 4), 0);   // 0.5
  EXPECT_EQ(MeanOf(6, 4), 2);   // 1.5
  EXPECT_EQ(MeanOf(7, 4), 2);   // 1.75
}

struct FilterCase {
  // Holds the bitmap bit count, the mask width and height, the anchor inside the mask, and the
  // rectangle R to filter.
  int32_t bits, w, h, ax, ay;
  TRect r;
};

TEST(BoxFilter, MatchesTheWindowMeanAndLeavesTheFrame) {
  const FilterCase cases[] = {
      {32, 7, 7, 3, 3, {0, 0, 40, 30}}, {24, 7, 7, 3, 3, {2, 1, 37, 29}}, {32, 2, 2, 0, 1, {1, 1, 30, 20}},
      {24, 3, 5, 2, 0, {0, 3, 33, 25}}, {32, 1, 1, 0, 0, {0, 0, 10, 10}}, {32, 20, 17, 5, 7, {0, 0, 45, 33}},
      {24, 4, 6, 1, 2, {5, 0, 45, 33}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " mask " << c.w << "x" << c.h << " anchor " << c.ax << "," << c.ay);
    TDIB original(45, 33, c.bits);
    Noise(original, 7);
    testing_support::ForEachPath([&](TSimdPath) {
      TDIB b;
      b.CreateCopy(original, true);
      BoxFilter(b, c.r, TPoint{c.w, c.h}, TPoint{c.ax, c.ay});
      // A mask fits at w - 1 fewer columns and h - 1 fewer rows than R has, and each result lands
      // at the window's top-left plus the anchor. In the first case, a 7 x 7 mask on R {0, 0, 40,
      // 30} writes {3, 3, 37, 27}.
      const TRect written{c.r.Left + c.ax, c.r.Top + c.ay, c.r.Left + c.ax + c.r.Width() - c.w + 1,
                          c.r.Top + c.ay + c.r.Height() - c.h + 1};
      for (int32_t y = 0; y < b.Height(); ++y) {
        for (int32_t x = 0; x < b.Width(); ++x) {
          for (int32_t ch = 0; ch < b.PixelSize(); ++ch) {
            // Expected values come from the original, so pixels that are already filtered must not
            // leak into later windows. Pixels outside written keep their bytes.
            const uint8_t expected = written.Contains(x, y) ? WindowMean(original, x - c.ax, y - c.ay, c.w, c.h, ch)
                                                            : At(original, x, y, ch);
            ASSERT_EQ(At(b, x, y, ch), expected) << x << "," << y << " channel " << ch;
          }
        }
      }
    });
  }
}

TEST(BoxFilter, SizeRuleLeavesSmallBitmapsAlone) {
  struct Case {
    int32_t width, height;
    TRect r;
    TPoint mask, anchor;
  };
  const Case cases[] = {
      {12, 20, {0, 0, 12, 20}, {7, 7}, {3, 3}},    // 12 < 0 + 7 + 6
      {20, 12, {0, 0, 20, 12}, {7, 7}, {3, 3}},
      {20, 20, {0, 0, 6, 20}, {7, 7}, {0, 0}},     // R narrower than the mask
      {20, 20, {5, 5, 25, 20}, {3, 3}, {1, 1}},    // R beyond the bitmap
      {20, 20, {0, 0, 20, 20}, {3, 3}, {3, 1}},    // anchor outside the mask
      {20, 20, {0, 0, 20, 20}, {0, 3}, {0, 1}},
  };
  // Each of these inputs must leave every byte as it was.
  for (const auto& c : cases) {
    TDIB b(c.width, c.height, 32);
    Noise(b, 8);
    const std::vector<uint8_t> before(b.PixelArray(), b.PixelArray() + b.ImageSize());
    BoxFilter(b, c.r, c.mask, c.anchor);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), b.PixelArray())) << c.width << "x" << c.height;
  }
}

TEST(BoxBlur, EvenSizeBlursWithTheNextOddMask) {
  TDIB original(30, 24, 32);
  Noise(original, 9);
  const TRect r{3, 2, 27, 20};
  TDIB b;
  b.CreateCopy(original, true);
  // Size 4 becomes radius 4 / 2 = 2, which is a 5 x 5 mask, run for 2 passes over R.
  BoxBlur(b, r, TPoint{4, 4}, 2);
  // Reference: a 5 x 5 mask over edges replicated once.
  const int32_t rx = 2, ry = 2, w = r.Width() + 4, h = r.Height() + 4;
  // a holds R grown by 2 on each side as ints with 4 channels per pixel. Its grown edges are
  // clamped to R's border pixels.
  std::vector<std::vector<int32_t>> a(static_cast<size_t>(h), std::vector<int32_t>(static_cast<size_t>(w) * 4));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int32_t c = 0; c < 4; ++c)
        a[y][x * 4 + c] = At(original, r.Left + std::clamp(x - rx, 0, r.Width() - 1),
                             r.Top + std::clamp(y - ry, 0, r.Height() - 1), c);
  for (int32_t pass = 0; pass < 2; ++pass) {
    // Each pass reads only the previous pass. The margins are never rewritten, so later passes
    // still see the first replicated values.
    auto next = a;
    for (int32_t y = ry; y < h - ry; ++y)
      for (int32_t x = rx; x < w - rx; ++x)
        for (int32_t c = 0; c < 4; ++c) {
          uint32_t sum = 0;
          for (int32_t j = -ry; j <= ry; ++j)
            for (int32_t i = -rx; i <= rx; ++i) sum += static_cast<uint32_t>(a[y + j][(x + i) * 4 + c]);
          next[y][x * 4 + c] = MeanOf(sum, 25);
        }
    a = next;
  }
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      for (int32_t c = 0; c < 4; ++c) {
        // Pixel (x, y) in R maps to a at (x - Left + 2, y - Top + 2). Outside R the bitmap must be
        // untouched.
        const uint8_t expected = r.Contains(x, y) ? static_cast<uint8_t>(a[y - r.Top + ry][(x - r.Left + rx) * 4 + c])
                                                  : At(original, x, y, c);
        ASSERT_EQ(At(b, x, y, c), expected) << x << "," << y;
      }
}

// The blur step by step: grow with replicated edges, filter the whole grown picture
// Passes times, copy the interior back.
void StepByStepBlur(TDIB& b, TRect r, int32_t rx, int32_t ry, int32_t passes) {
  // The work bitmap is R plus rx and ry on each side, so a (2rx + 1) x (2ry + 1) mask anchored at
  // (rx, ry) writes exactly its interior. BoxFilter leaves the frame alone, so every pass still
  // sees the replicated edges.
  TDIB work(r.Width() + 2 * rx, r.Height() + 2 * ry, b.BitCount());
  CopyWithBorder(b, work, 0, 0, true, TRect{rx, ry, rx, ry}, r);
  for (int32_t i = 0; i < passes; ++i) BoxFilter(work, work.BoundsRect(), TPoint{2 * rx + 1, 2 * ry + 1}, TPoint{rx, ry});
  // Only the interior is copied back, to R's top-left.
  CopyTo(work, b, r.Left, r.Top, TRect{rx, ry, work.Width() - rx, work.Height() - ry});
}

TEST(BoxBlur, AllPassesAtOnceEqualPassAfterPass) {
  struct Case {
    int32_t bits, w, h;
    TRect r;
    TPoint size;
    int32_t passes;
    bool threads;
  };
  // Sizes halve to radii: {2, 9} gives a 3 x 9 mask and {0, 4} a 1 x 5 one. The 21 x 21 mask of
  // the last case sums up to 255 * 441 = 112455, which is past 16 bits.
  const Case cases[] = {
      {32, 640, 360, {0, 0, 640, 360}, {7, 7}, 11, true},  {32, 640, 360, {0, 0, 640, 360}, {7, 7}, 11, false},
      {24, 500, 300, {13, 7, 480, 290}, {5, 3}, 4, true},  {32, 300, 200, {20, 30, 200, 180}, {2, 9}, 3, true},
      {32, 40, 40, {5, 5, 30, 12}, {7, 7}, 2, true},       {24, 60, 50, {0, 0, 60, 50}, {0, 4}, 5, false},
      // A 21 x 21 mask outgrows the 16-bit sums: filtered pass after pass.
      {32, 120, 100, {0, 0, 120, 100}, {20, 20}, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " " << c.w << "x" << c.h << " size " << c.size.X << "x" << c.size.Y
                                    << " passes " << c.passes);
    TDIB original(c.w, c.h, c.bits);
    Noise(original, 13);
    TDIB expected, actual;
    expected.CreateCopy(original, true);
    actual.CreateCopy(original, true);
    // The reference is built once, on whatever path is current, and each path must reproduce it
    // byte for byte.
    StepByStepBlur(expected, c.r, c.size.X / 2, c.size.Y / 2, c.passes);
    testing_support::ForEachPath([&](TSimdPath) {
      // actual is reset for every path, so each path starts from the same bytes.
      std::memcpy(actual.PixelArray(), original.PixelArray(), static_cast<size_t>(original.ImageSize()));
      const int64_t was = RowBandThreshold();
      // Threshold 0 is the single-threaded setting, as in the one-or-two-threads test below. The
      // saved value is put back before the checks.
      SetRowBandThreshold(c.threads ? was : 0);
      BoxBlur(actual, c.r, c.size, c.passes);
      SetRowBandThreshold(was);
      for (int32_t y = 0; y < c.h; ++y)
        ASSERT_EQ(0, std::memcmp(actual.ScanLine(y), expected.ScanLine(y), static_cast<size_t>(c.w) * actual.PixelSize()))
            << "row " << y;
    });
  }
}

TEST(BoxFilterTo, BorderModesSupplyPixelsOutsideR) {
  struct Case {
    int32_t mode;
    // index maps a coordinate outside [lo, hi) to the one the mode reads, and -1 means a zero
    // contribution. For lo = 6 and i = 4, mirror gives 8 while mirror R gives 7. In-memory mode
    // reads the real pixels beyond R, clamped to the 30-pixel bitmap.
    int32_t (*index)(int32_t i, int32_t lo, int32_t hi);
  };
  const Case cases[] = {
      {kBorderConst, [](int32_t i, int32_t lo, int32_t hi) { return i >= lo && i < hi ? i : -1; }},
      {kBorderRepl, [](int32_t i, int32_t lo, int32_t hi) { return std::clamp(i, lo, hi - 1); }},
      {kBorderWrap, [](int32_t i, int32_t lo, int32_t hi) { return lo + ((i - lo) % (hi - lo) + (hi - lo)) % (hi - lo); }},
      {kBorderMirror, [](int32_t i, int32_t lo, int32_t hi) { return i < lo ? 2 * lo - i : i >= hi ? 2 * (hi - 1) - i : i; }},
      {kBorderMirrorR, [](int32_t i, int32_t lo, int32_t hi) { return i < lo ? 2 * lo - 1 - i : i >= hi ? 2 * hi - 1 - i : i; }},
      {kBorderInMem, [](int32_t i, int32_t, int32_t) { return std::clamp(i, 0, 29); }},
  };
  TDIB src(30, 30, 32);
  Noise(src, 10);
  const TRect r{6, 5, 24, 22};
  const int32_t w = 5, h = 3;  // anchor (2, 1)
  for (const auto& c : cases) {
    testing_support::ForEachPath([&](TSimdPath) {
      TDIB dst(40, 40, 32);
      std::memset(dst.PixelArray(), 0x44, static_cast<size_t>(dst.ImageSize()));
      // R is 18 x 17 and is written with its top-left at (10, 12). Every other destination byte
      // keeps 0x44.
      BoxFilterTo(src, dst, 10, 12, c.mode, TPoint{w, h}, r);
      for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
          const int32_t sx = x - 10 + r.Left, sy = y - 12 + r.Top;
          for (int32_t ch = 0; ch < 4; ++ch) {
            uint8_t expected = 0x44;
            if (r.Contains(sx, sy)) {
              uint32_t sum = 0;
              // The 5 x 3 window with anchor (2, 1) spans i from -2 to 2 and j from -1 to 1.
              for (int32_t j = -1; j <= 1; ++j)
                for (int32_t i = -2; i <= 2; ++i) {
                  const int32_t ix = c.index(sx + i, r.Left, r.Right), iy = c.index(sy + j, r.Top, r.Bottom);
                  if (ix >= 0 && iy >= 0) sum += At(src, ix, iy, ch);
                }
              // The divisor stays w * h = 15 even when constant mode drops samples, so edge pixels
              // are pulled toward zero.
              expected = MeanOf(sum, w * h);
            }
            ASSERT_EQ(At(dst, x, y, ch), expected) << "mode " << c.mode << " at " << x << "," << y;
          }
        }
      }
    });
  }
}

TEST(BoxFilterTo, FiltersOntoItselfAndHonoursClipping) {
  TDIB b(20, 20, 24);
  Noise(b, 11);
  TDIB original;
  original.CreateCopy(b, true);
  // The source is also the destination, so the filter must read unfiltered bytes. R {0, 0, 20, 20}
  // lands at offset (2, 3).
  BoxFilterTo(b, b, 2, 3, kBorderRepl, TPoint{3, 3}, TRect{0, 0, 20, 20});
  // Pixel (5, 6) of the result is the filtered source pixel (3, 3).
  for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(At(b, 5, 6, c), WindowMean(original, 2, 2, 3, 3, c));
  // A destination clip rectangle limits what is written.
  TDIB dst(20, 20, 24);
  std::memset(dst.PixelArray(), 0x21, static_cast<size_t>(dst.ImageSize()));
  dst.SetClipRect(TRect{0, 0, 5, 5});
  BoxFilterTo(original, dst, 0, 0, kBorderRepl, TPoint{3, 3}, original.BoundsRect());
  EXPECT_EQ(At(dst, 5, 5, 0), 0x21);
  EXPECT_EQ(At(dst, 4, 4, 0), WindowMean(original, 3, 3, 3, 3, 0));
  // Unknown border modes draw nothing.
  TDIB untouched(20, 20, 24);
  std::memset(untouched.PixelArray(), 0x21, static_cast<size_t>(untouched.ImageSize()));
  BoxFilterTo(original, untouched, 0, 0, 5, TPoint{3, 3}, original.BoundsRect());
  EXPECT_EQ(At(untouched, 10, 10, 0), 0x21);
}

// Three 7 x 7 passes on a 700 x 400 picture must give identical bytes with threshold 0 and with
// threshold 1.
TEST(BoxFilter, LargeImagesGiveTheSameBytesOnOneOrTwoThreads) {
  TDIB original(700, 400, 32);
  Noise(original, 12);
  TDIB one, two;
  one.CreateCopy(original, true);
  two.CreateCopy(original, true);
  const int64_t was = RowBandThreshold();
  SetRowBandThreshold(0);
  for (int i = 0; i < 3; ++i) BoxFilter(one, one.BoundsRect(), TPoint{7, 7}, TPoint{3, 3});
  SetRowBandThreshold(1);
  for (int i = 0; i < 3; ++i) BoxFilter(two, two.BoundsRect(), TPoint{7, 7}, TPoint{3, 3});
  SetRowBandThreshold(was);
  EXPECT_EQ(0, std::memcmp(one.PixelArray(), two.PixelArray(), static_cast<size_t>(one.ImageSize())));
  // And both equal the plain window means after one pass.
  TDIB single;
  single.CreateCopy(original, true);
  BoxFilter(single, single.BoundsRect(), TPoint{7, 7}, TPoint{3, 3});
  // Rows 3 and 396 and columns 3 and 696 are the first and last written ones: 400 - 7 + 1 = 394
  // rows, starting at 3. The rows near 200 sit in the middle of the image.
  for (int32_t y : {3, 199, 200, 201, 396})
    for (int32_t x : {3, 350, 696}) EXPECT_EQ(At(single, x, y, 2), WindowMean(original, x - 3, y - 3, 7, 7, 2)) << x << "," << y;
}

}  // namespace
}  // namespace capyra
