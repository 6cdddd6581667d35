// FillRect, FillOutside, SetOpaque, Premultiply, Unpremultiply, MultiplyRect and
// OffsetColors against their formulas, on every primitives path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gfx/ops/PixelOps.h"
#include "tests/gfx/PixelTestSupport.h"

namespace capyra {
namespace {

using namespace testing_support;

// Parameterised by the primitives path; each TEST_P below runs once for every entry of AllPaths(),
// through the instantiation at the end of the file.
class PixelFills : public OnEveryPath {};

// Expected value of channel c after a translucent fill with channel k of the colour.
int FillChannel(int bits, int c, int k, int alpha) {
  // Weights of 256 and above give the colour's channel itself, so 300 behaves exactly like 256.
  if (alpha >= 256) return k;
  // For 32 bits the two products are summed before one shift, e.g. c 0, k 255, alpha 128 gives (0
  // + 32640) >> 8 = 127.
  if (bits == 32) return (c * (256 - alpha) + k * alpha) >> 8;
  // For 24 bits each product is shifted on its own, so rounding down happens twice: c 255, k 255,
  // alpha 128 gives 127 + 127 = 254, where the 32-bit form gives 255.
  return ((c * (256 - alpha)) >> 8) + ((k * alpha) >> 8);
}

TEST_P(PixelFills, FillRectFollowsTheFormulaInsideTheClippedRectOnly) {
  // Channel j of the colour is byte j from the low end, so 0x11 is channel 0 and 0x80 is channel
  // 3, which only the 32-bit bitmaps blend.
  const uint32_t color = 0x80C03F11;
  // Rectangles reaching outside the bitmap and the clip, odd widths, one-pixel columns.
  const TRect rects[] = {{-5, -3, 40, 9}, {3, 2, 4, 20}, {7, 1, 30, 2}, {0, 0, 37, 13}, {36, 12, 90, 90}};
  // Clipped, and the whole bitmap (whole rows, filled as one run).
  const TRect clips[] = {{1, 1, 35, 12}, {0, 0, 37, 13}};
  for (int bits : {24, 32}) {
    // 256 and 300 take the saturating branch of FillChannel; 1 and 255 are the ends of the blended
    // range.
    for (int alpha : {1, 77, 128, 255, 256, 300}) {
      for (const TRect& r : rects) {
        for (const TRect& clip : clips) {
          TDIBmp b(37, 13, bits);
          FillRandom(b, 11);
          b.SetClipRect(clip);
          const auto before = Snapshot(b);
          FillRect(b, r, color, alpha);
          // Pixels inside r but outside the clip must keep their bytes, so only the intersection
          // is expected to change.
          const TRect inside = Intersect(r, clip);
          for (int32_t y = 0; y < 13; ++y) {
            for (int32_t x = 0; x < 37; ++x) {
              for (int j = 0; j < b.PixelSize(); ++j) {
                // The byte's offset from PixelArray() finds the same byte in the snapshot,
                // whatever the row layout.
                const uint8_t old = before[static_cast<size_t>(ByteAt(b, x, y, j) - b.PixelArray())];
                const int want = inside.Contains(x, y) ? FillChannel(bits, old, (color >> (8 * j)) & 0xFF, alpha) : old;
                ASSERT_EQ(*ByteAt(b, x, y, j), want)
                    << bits << "-bit alpha " << alpha << " at " << x << "," << y << " ch " << j;
              }
            }
          }
        }
      }
    }
  }
}

TEST_P(PixelFills, FillRectWeightsOutsideTheRangeDoNothingOrSaturate) {
  for (int bits : {24, 32}) {
    TDIBmp a(9, 5, bits), b(9, 5, bits);
    FillRandom(a, 3);
    FillRandom(b, 3);
    // Equal noise (seed 3) in a and b, so weights 256 and 300 must leave identical bytes.
    FillRect(a, TRect{1, 1, 8, 4}, 0x12345678, 256);
    FillRect(b, TRect{1, 1, 8, 4}, 0x12345678, 300);
    EXPECT_EQ(Snapshot(a), Snapshot(b));
    const auto before = Snapshot(a);
    // Weights of 0 and below leave the bitmap untouched, even for a white fill over all of it.
    FillRect(a, TRect{0, 0, 9, 5}, 0xFFFFFFFF, 0);
    FillRect(a, TRect{0, 0, 9, 5}, 0xFFFFFFFF, -40);
    EXPECT_EQ(Snapshot(a), before);
  }
}

TEST_P(PixelFills, TranslucentBlackOnTransparentGivesAlpha127) {
  TDIBmp b(3, 1, 32);
  FillRow(reinterpret_cast<uint32_t*>(b.PixelArray()), 3, 0);
  // Alpha becomes (0 * 128 + 255 * 128) >> 8 = 127 and the colour channels stay 0, hence
  // 0x7F000000.
  FillRect(b, TRect{0, 0, 3, 1}, 0xFF000000, 128);
  EXPECT_EQ(b.GetPixel(1, 0), 0x7F000000u);
}

TEST_P(PixelFills, FillOutsideCoversEachPixelAroundTheRectangleOnce) {
  // A translucent fill shows a pixel filled twice.
  TDIBmp b(30, 20, 32);
  FillRow(reinterpret_cast<uint32_t*>(b.PixelArray()), 30 * 20, 0xFF000000);
  b.SetClipRect(TRect{2, 3, 28, 18});
  const TRect r{5, 6, 20, 10};
  // White at 128 over opaque black gives (255 * 128) >> 8 = 127 per colour channel and alpha 255,
  // so 0xFF7F7F7F; a second pass would give (127 * 128 + 255 * 128) >> 8 = 191.
  FillOutside(b, r, 0xFFFFFFFF, 128);
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 30; ++x) {
      // Expected to change: the frame inside the clip but outside r.
      const bool filled = b.ClipRect().Contains(x, y) && !r.Contains(x, y);
      ASSERT_EQ(b.GetPixel(x, y), filled ? 0xFF7F7F7Fu : 0xFF000000u) << x << "," << y;
    }
  }
}

TEST_P(PixelFills, SetOpaqueSetsAlphaOnlyInTheClippedRectangle) {
  TDIBmp b(21, 6, 32);
  FillRandom(b, 5);
  b.SetClipRect(TRect{0, 0, 20, 5});
  const auto before = Snapshot(b);
  // The rectangle overhangs the top and the right, so after clipping only x 3..19 and y 0..3 are
  // set.
  SetOpaque(b, TRect{3, -2, 25, 4});
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 21; ++x) {
      const size_t at = static_cast<size_t>(ByteAt(b, x, y, 0) - b.PixelArray());
      // Colour bytes 0..2 never change, inside the rectangle or out.
      for (int j = 0; j < 3; ++j) ASSERT_EQ(*ByteAt(b, x, y, j), before[at + j]);
      const bool inside = x >= 3 && x < 20 && y < 4;
      ASSERT_EQ(*ByteAt(b, x, y, 3), inside ? 255 : before[at + 3]);
    }
  }
}

TEST_P(PixelFills, PremultiplyRoundsEveryChannelAlphaPairToNearestIgnoringTheClip) {
  // Every (channel, alpha) pair: 256 columns of alpha, 256 rows of channel values.
  TDIBmp b(256, 256, 32);
  for (int32_t y = 0; y < 256; ++y) {
    for (int32_t x = 0; x < 256; ++x) {
      // Alpha is the column and all three colour channels the row, e.g. pixel (200, 100) is
      // 0xC8646464.
      b.SetPixel(x, y, static_cast<uint32_t>(x) << 24 | static_cast<uint32_t>(y) * 0x010101u);
    }
  }
  // A one-pixel clip, yet Premultiply must still treat the full 256x256 rectangle.
  b.SetClipRect(TRect{0, 0, 1, 1});
  Premultiply(b, TRect{0, 0, 256, 256});
  for (int32_t y = 0; y < 256; ++y) {
    for (int32_t x = 0; x < 256; ++x) {
      // Round to nearest: c 100, a 200 gives 78.43, so 78; alpha 255 keeps c and alpha 0 zeroes
      // it.
      const auto want = static_cast<uint32_t>(std::lround(y * x / 255.0));
      ASSERT_EQ(b.GetPixel(x, y), static_cast<uint32_t>(x) << 24 | want * 0x010101u) << "c " << y << " a " << x;
    }
  }
}

TEST(PixelOps, UnpremultiplyDividesOnlyTranslucentPixels) {
  struct Case {
    uint32_t in, out;
  } cases[] = {
      {0x00102030, 0x00102030},                            // alpha 0 keeps its colour bytes
      {0xFF102030, 0xFF102030},                            // opaque unchanged
      {0x80404040, 0x807F7F7F},                            // 64 * 255 div 128 = 127
      {0x01010000, 0x01FF0000}, {0x10FF2008, 0x10FFFF7F},  // min(255, ...) caps; 8 * 255 div 16 = 127
      {0xFE000000, 0xFE000000},
  };
  TDIBmp b(static_cast<int32_t>(std::size(cases)), 1, 32);
  for (size_t i = 0; i < std::size(cases); ++i) b.SetPixel(static_cast<int32_t>(i), 0, cases[i].in);
  // A rectangle far larger than the 6x1 bitmap, which must still reach all six pixels.
  Unpremultiply(b, TRect{-4, -4, 100, 100});
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(b.GetPixel(static_cast<int32_t>(i), 0), cases[i].out) << i;
}

TEST_P(PixelFills, MultiplyRect32ScalesAllFourChannels) {
  // 300 gives K 76800, which saturates any non-zero byte at 255; -1 gives K 0.
  for (double factor : {0.0, 0.25, 0.5, 1.0, 1.3, 2.0, 300.0, -1.0}) {
    TDIBmp b(13, 3, 32);
    FillRandom(b, 9);
    const auto before = Snapshot(b);
    MultiplyRect(b, TRect{0, 0, 13, 3}, factor);
    // K is the factor in 1/256 units, e.g. 0.25 gives 64 and 1.3 gives 332.8 rounded to 333.
    const int64_t k = std::clamp<int64_t>(std::llround(factor * 256), 0, 1 << 20);
    for (int32_t i = 0; i < b.ImageSize(); ++i) {
      // Every byte, alpha included, becomes min(255, old * K >> 8); e.g. 200 at 1.3 gives 66600 >>
      // 8 = 260, capped to 255.
      const int64_t want = std::min<int64_t>(255, (before[static_cast<size_t>(i)] * k) >> 8);
      ASSERT_EQ(b.PixelArray()[i], want) << factor;
    }
  }
}

TEST_P(PixelFills, MultiplyRect24UsesAByteFactorWithAShiftRoundingHalvesToEven) {
  struct Case {
    double factor;
    int k, shift;
  } cases[] = {
      {1.0, 128, 7},      // K 256 becomes 128 with shift 7: unchanged
      {0.5, 128, 8},      // below 256: kept, shift 8
      {1.5, 192, 7},      // 384 -> 192
      {2.34375, 150, 6},  // 600 -> 300 -> 150
      {0.0, 0, 8},       {-2.0, 0, 8},
  };
  for (const Case& c : cases) {
    TDIBmp b(256, 1, 24);
    // Each byte equals its pixel index, so every value 0..255 appears once in each channel.
    for (int32_t i = 0; i < 256 * 3; ++i) b.PixelArray()[i] = static_cast<uint8_t>(i / 3);
    MultiplyRect(b, TRect{0, 0, 256, 1}, c.factor);
    for (int32_t i = 0; i < 256 * 3; ++i) {
      // exact = v * k / 2^shift, e.g. factor 1.5 and v 3 give 3 * 192 / 128 = 4.5.
      const double exact = (i / 3) * c.k / std::ldexp(1.0, c.shift);
      const double want = std::min(255.0, std::nearbyint(exact));  // halves to even
      ASSERT_EQ(b.PixelArray()[i], want) << "factor " << c.factor << " value " << i / 3;
    }
  }
  TDIBmp one(1, 1, 24);
  one.SetPixel(0, 0, 0x030101);
  MultiplyRect(one, TRect{0, 0, 1, 1}, 1.5);  // 1.5 -> 2, 4.5 -> 4
  EXPECT_EQ(one.GetPixel(0, 0), 0x040202u);
}

TEST_P(PixelFills, OffsetColorsAddsThePositiveAndSubtractsTheNegativeDifferences) {
  const struct {
    uint32_t color, base;
  } cases[] = {{0x80808080, 0x80808080}, {0x90707F81, 0x80808080}, {0x00FF0080, 0x80808080}, {0x12345678, 0x9ABCDEF0}};
  for (int bits : {24, 32}) {
    for (const auto& c : cases) {
      TDIBmp b(19, 4, bits);
      FillRandom(b, 21);
      const auto before = Snapshot(b);
      OffsetColors(b, TRect{-1, 1, 17, 3}, c.color, c.base);
      for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 19; ++x) {
          for (int j = 0; j < b.PixelSize(); ++j) {
            const int old = before[static_cast<size_t>(ByteAt(b, x, y, j) - b.PixelArray())];
            // d is the colour byte minus the base byte; 0x90707F81 over 0x80808080 gives +1, -1,
            // -16 and +16 for channels 0..3.
            const int d = static_cast<int>((c.color >> (8 * j)) & 0xFF) - static_cast<int>((c.base >> (8 * j)) & 0xFF);
            int want = old;
            // {-1, 1, 17, 3} clipped to the bitmap covers x 0..16 and rows 1 and 2.
            if (x < 17 && y >= 1 && y < 3)
              want = std::clamp(std::min(255, old + std::max(d, 0)) - std::max(-d, 0), 0, 255);
            ASSERT_EQ(*ByteAt(b, x, y, j), want);
          }
        }
      }
    }
  }
}

// PathName names each instantiation, so a failure shows which path it ran on.
INSTANTIATE_TEST_SUITE_P(Paths, PixelFills, ::testing::ValuesIn(AllPaths()), PathName);

}  // namespace
}  // namespace capyra
