/*
 * Checks ResampleTo, StretchTo, ScaleBy and SetResolution through the bytes they write: identity
 * copies, exact values from small ramps and checkerboards, refused inputs, and byte-for-byte
 * agreement between the scalar path and every SIMD path, and between one and several row-band
 * threads. FillNoise gives reproducible content, Snapshot copies the whole pixel array so
 * untouched bytes can be checked, and SamePixels compares two equal-sized rectangles row by row.
 * In the tests that build a reference, the scalar run has to come before the other paths in
 * ForEachPath, since only that run fills the reference the others are compared with.
 */
#include "gfx/ops/Resample.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "gfx/ops/Borders.h"
#include "gfx/kernels/RowBands.h"
#include "gfx/kernels/SimdPath.h"
#include "tests/gfx/PixelTestSupport.h"

namespace capyra {
namespace {

// Fills a bitmap with reproducible noise (premultiplied for 32 bits).
void FillNoise(TDIB& b, uint32_t start) {
  // The same start gives the same sequence, so two bitmaps filled with one start hold identical
  // pixels.
  std::mt19937 rng(start);
  for (int32_t y = 0; y < b.Height(); ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int32_t x = 0; x < b.Width(); ++x) {
      uint8_t* p = row + x * b.PixelSize();
      if (b.BitCount() == 32) {
        const uint8_t a = static_cast<uint8_t>(rng());
        // Colour bytes are drawn modulo a + 1 so none exceeds alpha, keeping the pixel
        // premultiplied; alpha 0 forces all three to 0.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(rng() % (a + 1u));
        p[3] = a;
      } else {
        // 24- and 8-bit pixels take any byte values.
        for (int c = 0; c < b.PixelSize(); ++c) p[c] = static_cast<uint8_t>(rng());
      }
    }
  }
}

bool SamePixels(const TDIB& a, TRect ra, const TDIB& b, TRect rb) {
  // Different sizes or pixel sizes count as unequal without any pixel being read.
  if (ra.Width() != rb.Width() || ra.Height() != rb.Height() || a.PixelSize() != b.PixelSize()) return false;
  for (int32_t y = 0; y < ra.Height(); ++y) {
    // Each row is reached through ScanLine, so row padding and row order of the two bitmaps do not
    // matter.
    if (std::memcmp(a.ScanLine(ra.Top + y) + ra.Left * a.PixelSize(), b.ScanLine(rb.Top + y) + rb.Left * b.PixelSize(),
                    static_cast<size_t>(ra.Width()) * a.PixelSize()) != 0) {
      return false;
    }
  }
  return true;
}

std::vector<uint8_t> Snapshot(const TDIB& b) {
  return std::vector<uint8_t>(b.PixelArray(), b.PixelArray() + b.ImageSize());
}

struct IdentityCase {
  uint32_t interp;
  int32_t bitCount;
};

TEST(ResampleTo, FactorOneCopiesSourceRectUnchanged) {
  const IdentityCase cases[] = {{kInterpNearest, 24}, {kInterpLinear, 32},  {kInterpCubic, 24},
                                {kInterpSuper, 32},   {kInterpLanczos, 24}, {kInterpLanczos, 32},
                                {kInterpSuper, 24},   {kInterpLanczos, 8},  {kInterpCubicCatmullRom, 32}};
  testing_support::ForEachPath([&](TSimdPath) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.interp);
      TDIB src(40, 30, c.bitCount), dst(50, 40, c.bitCount);
      FillNoise(src, 1);
      FillNoise(dst, 2);
      const auto before = Snapshot(dst);
      // s and d are both 24x17, so with factor 1 and no shift every kernel must copy exactly.
      const TRect s{5, 4, 29, 21}, d{11, 9, 35, 26};
      // Arguments run vertical before horizontal: shift y, shift x, factor y, factor x.
      ASSERT_TRUE(ResampleTo(src, dst, s, c.interp, 0, 0, 1, 1, d));
      EXPECT_TRUE(SamePixels(src, s, dst, d));
      // Nothing outside DestRect changed.
      for (int32_t y = 0; y < dst.Height(); ++y) {
        for (int32_t x = 0; x < dst.Width(); ++x) {
          if (d.Contains(x, y)) continue;
          ASSERT_EQ(0, std::memcmp(dst.ScanLine(y) + x * dst.PixelSize(),
                                   before.data() + y * dst.WidthBytes() + x * dst.PixelSize(), dst.PixelSize()))
              << x << "," << y;
        }
      }
    }
  });
}

// Every SIMD path gives the scalar reference's bytes, over kernels, factors, shifts and
// both pixel sizes.
TEST(ResampleTo, SimdPathsMatchScalarReference) {
  struct Case {
    uint32_t interp;
    double fx, fy, sx, sy;
  };
  // Up- and downscaling, unequal x and y factors, fractional and negative shifts, and the edge and
  // border flags.
  const Case cases[] = {
      {kInterpLinear, 1.5, 1.5, 0, 0},       {kInterpLinear, 0.7, 2.3, 0.25, -1.5},
      {kInterpCubic, 1.5, 1.5, 0, 0},        {kInterpCubic, 0.6, 0.8, 3.3, 1.1},
      {kInterpLanczos, 0.5, 0.5, 0, 0},      {kInterpLanczos, 2.7, 1.9, -2.0, 0.5},
      {kInterpSuper, 0.45, 0.45, 0, 0},      {kInterpSuper, 0.2, 0.33, 1.0, 2.5},
      {kInterpSuper, 1.7, 0.5, 0, 0},        {kInterpNearest, 8, 8, 0, 0},
      {kInterpNearest, 1.3, 0.4, 0.5, 0.5},  {kInterpCubicBSpline, 1.2, 1.2, 0, 0},
      {kInterpLinear | kInterpSubpixelEdge, 1.37, 0.77, 0.3, 0.6},
      {kInterpLanczos | kInterpBorderTransparent, 1.25, 1.25, 0, 0},
      {kInterpSuper | kInterpBorderReplicate, 0.5, 0.5, 0, 0},
  };
  for (int32_t bitCount : {24, 32}) {
    TDIB src(97, 61, bitCount);
    FillNoise(src, 3);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "interp " << c.interp << " bits " << bitCount << " f " << c.fx);
      std::vector<uint8_t> reference;
      testing_support::ForEachPath([&](TSimdPath p) {
        TDIB dst(230, 150, bitCount);
        // Filling with 0x5A makes bytes outside the written area part of the comparison too.
        std::memset(dst.PixelArray(), 0x5A, static_cast<size_t>(dst.ImageSize()));
        const TRect s{3, 2, 91, 58};
        // d is the 88x56 source rectangle times the factors, truncated, e.g. fx 1.5 gives a width
        // of 132.
        const TRect d{1, 2, 1 + static_cast<int32_t>(88 * c.fx), 2 + static_cast<int32_t>(56 * c.fy)};
        ASSERT_TRUE(ResampleTo(src, dst, s, c.interp, c.sy, c.sx, c.fy, c.fx, d));
        // The scalar run stores the reference; every other path must produce the same full
        // snapshot.
        if (p == TSimdPath::Scalar) reference = Snapshot(dst);
        else EXPECT_TRUE(Snapshot(dst) == reference);
      });
    }
  }
}

// A destination larger than the caches; same bytes on every path.
TEST(ResampleTo, LargeDestinationsMatchScalarReference) {
  // 1500x900 at factor 1.5 fills all of the 2250x1350 destination.
  TDIB src(1500, 900, 24);
  FillNoise(src, 13);
  std::vector<uint8_t> reference;
  testing_support::ForEachPath([&](TSimdPath p) {
    TDIB dst(2250, 1350, 24);
    std::memset(dst.PixelArray(), 0, static_cast<size_t>(dst.ImageSize()));
    ASSERT_TRUE(ResampleTo(src, dst, src.BoundsRect(), kInterpLinear, 0, 0, 1.5, 1.5, dst.BoundsRect()));
    if (p == TSimdPath::Scalar) reference = Snapshot(dst);
    else EXPECT_TRUE(Snapshot(dst) == reference);
  });
}

TEST(ResampleTo, WritesOnlyInsideDestRect) {
  TDIB src(20, 20, 32), dst(60, 60, 32);
  FillNoise(src, 4);
  std::memset(dst.PixelArray(), 0x11, static_cast<size_t>(dst.ImageSize()));
  // A large shift maps the source partly outside DestRect.
  ASSERT_TRUE(ResampleTo(src, dst, src.BoundsRect(), kInterpLanczos, 10, 25, 2, 2, TRect{10, 10, 40, 40}));
  for (int32_t y = 0; y < 60; ++y) {
    for (int32_t x = 0; x < 60; ++x) {
      const bool inside = x >= 10 && x < 40 && y >= 10 && y < 40;
      uint32_t v;
      std::memcpy(&v, dst.ScanLine(y) + 4 * x, 4);
      if (!inside) {
        // Every pixel outside DestRect keeps the 0x11 fill.
        ASSERT_EQ(v, 0x11111111u) << x << "," << y;
      }
    }
  }
  // Inside DestRect, the mapped source starts at (10 + 25, 10 + 10).
  uint32_t before, at;
  std::memcpy(&before, dst.ScanLine(20) + 4 * 34, 4);
  std::memcpy(&at, dst.ScanLine(20) + 4 * 35, 4);
  EXPECT_EQ(before, 0x11111111u);
  EXPECT_NE(at, 0x11111111u);
}

TEST(ResampleTo, WithinOneBitmapReadsTheOriginalPixels) {
  TDIB b(40, 10, 32), expected(40, 10, 32);
  FillNoise(b, 14);
  // expected is made from a separate copy, source, so none of its reads can see pixels already
  // written; the in-place call on b must then give the same bytes.
  std::memcpy(expected.PixelArray(), b.PixelArray(), static_cast<size_t>(b.ImageSize()));
  TDIB source;
  source.CreateCopy(b, true);
  // Doubling the left half onto the whole bitmap overwrites pixels it still has to read.
  ASSERT_TRUE(ResampleTo(source, expected, TRect{0, 0, 20, 10}, kInterpLinear, 0, 0, 1, 2, expected.BoundsRect()));
  ASSERT_TRUE(ResampleTo(b, b, TRect{0, 0, 20, 10}, kInterpLinear, 0, 0, 1, 2, b.BoundsRect()));
  EXPECT_EQ(Snapshot(b), Snapshot(expected));
}

TEST(ResampleTo, RefusesWhatCannotBeResampled) {
  TDIB a(10, 10, 32), b(10, 10, 24), c(10, 10, 32);
  FillNoise(c, 5);
  const auto before = Snapshot(c);
  // 32-bit source into a 24-bit destination.
  EXPECT_FALSE(ResampleTo(a, b, a.BoundsRect(), kInterpLinear, 0, 0, 1, 1, b.BoundsRect()));
  // A source rectangle of zero width.
  EXPECT_FALSE(ResampleTo(a, c, TRect{3, 3, 3, 8}, kInterpLinear, 0, 0, 1, 1, c.BoundsRect()));
  // An interpolation value outside the supported ones.
  EXPECT_FALSE(ResampleTo(a, c, a.BoundsRect(), 3, 0, 0, 1, 1, c.BoundsRect()));
  // Zero, negative and NaN factors are each refused.
  EXPECT_FALSE(ResampleTo(a, c, a.BoundsRect(), kInterpLinear, 0, 0, 0, 1, c.BoundsRect()));
  EXPECT_FALSE(ResampleTo(a, c, a.BoundsRect(), kInterpLinear, 0, 0, 1, -2, c.BoundsRect()));
  EXPECT_FALSE(ResampleTo(a, c, a.BoundsRect(), kInterpLinear, 0, 0, 1, std::nan(""), c.BoundsRect()));
  // None of the refused calls writes to c.
  EXPECT_EQ(Snapshot(c), before);
}

// A constant picture stays constant under every kernel, and the border flags decide
// what the edges fade to.
TEST(ResampleTo, BorderFlagsDecideTheEdges) {
  TDIB src(12, 12, 32);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x) std::memcpy(src.ScanLine(y) + 4 * x, "\x40\x80\xC0\xFF", 4);
  struct Case {
    uint32_t flags;
    bool edgeKept;
  };
  // No flag and the replicate flag keep the edge colour; the transparent flag must fade the
  // corner's alpha below 200.
  for (const Case& c : {Case{0, true}, Case{kInterpBorderReplicate, true}, Case{kInterpBorderTransparent, false}}) {
    TDIB dst(30, 30, 32);
    std::memset(dst.PixelArray(), 0, static_cast<size_t>(dst.ImageSize()));
    ASSERT_TRUE(ResampleTo(src, dst, src.BoundsRect(), kInterpLanczos | c.flags, 0, 0, 2.5, 2.5, dst.BoundsRect()));
    const uint8_t* centre = dst.ScanLine(15) + 4 * 15;
    // The centre lies far from every edge, so its alpha stays 255 whichever flag is set.
    EXPECT_EQ(centre[3], 255);
    const uint8_t* corner = dst.ScanLine(0);
    if (c.edgeKept) {
      EXPECT_EQ(std::memcmp(corner, "\x40\x80\xC0\xFF", 4), 0) << c.flags;
    } else {
      EXPECT_LT(corner[3], 200) << c.flags;
    }
  }
}

TEST(ResampleTo, SubpixelEdgeBlendsPartlyCoveredPixels) {
  TDIB src(4, 1, 32), dst(8, 1, 32);
  // Four opaque white pixels; shift x 1.5 places them from 1.5 to 5.5 in the destination.
  for (int32_t x = 0; x < 4; ++x) std::memcpy(src.ScanLine(0) + 4 * x, "\xFF\xFF\xFF\xFF", 4);
  std::memset(dst.PixelArray(), 0, static_cast<size_t>(dst.ImageSize()));
  // Shifted by half a pixel, the source covers half of destination pixels 1 and 5.
  ASSERT_TRUE(ResampleTo(src, dst, src.BoundsRect(), kInterpNearest | kInterpSubpixelEdge, 0, 1.5, 1, 1,
                         dst.BoundsRect()));
  const uint8_t* row = dst.ScanLine(0);
  // Pixel 0 lies wholly outside the shifted source, pixels 2..4 wholly inside.
  EXPECT_EQ(row[4 * 0 + 3], 0);
  EXPECT_NEAR(row[4 * 1 + 3], 128, 1);
  EXPECT_EQ(row[4 * 2 + 3], 255);
  EXPECT_EQ(row[4 * 4 + 3], 255);
  EXPECT_NEAR(row[4 * 5 + 3], 128, 1);
  EXPECT_EQ(row[4 * 6 + 3], 0);
}

TEST(ResampleTo, SupersamplingAveragesCoveredArea) {
  // Halving a checkerboard gives the mean grey everywhere.
  TDIB src(16, 16, 24), dst(8, 8, 24);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) std::memset(src.ScanLine(y) + 3 * x, ((x + y) & 1) ? 200 : 100, 3);
  ASSERT_TRUE(ResampleTo(src, dst, src.BoundsRect(), kInterpSuper, 0, 0, 0.5, 0.5, dst.BoundsRect()));
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(dst.ScanLine(y)[3 * x], 150);
  // A factor of 2/3 weighs the partly covered middle pixel by its fraction.
  TDIB line(3, 1, 24), out(2, 1, 24);
  std::memset(line.ScanLine(0), 0, 3);
  std::memset(line.ScanLine(0) + 3, 90, 3);
  std::memset(line.ScanLine(0) + 6, 180, 3);
  // Factor 2/3 along x: each destination pixel covers 1.5 source pixels, and the middle source
  // pixel is split half to each side.
  ASSERT_TRUE(ResampleTo(line, out, line.BoundsRect(), kInterpSuper, 0, 0, 1, 2.0 / 3, out.BoundsRect()));
  EXPECT_NEAR(out.ScanLine(0)[0], 30, 1);   // (1 * 0 + 0.5 * 90) / 1.5
  EXPECT_NEAR(out.ScanLine(0)[3], 150, 1);  // (0.5 * 90 + 1 * 180) / 1.5
}

TEST(ResampleTo, LinearAndCubicInterpolateBetweenCentres) {
  // A ramp 0, 100, 200 doubled: pixel centres fall a quarter pixel from the source ones.
  TDIB src(3, 1, 24), dst(6, 1, 24);
  for (int32_t x = 0; x < 3; ++x) std::memset(src.ScanLine(0) + 3 * x, 100 * x, 3);
  ASSERT_TRUE(ResampleTo(src, dst, src.BoundsRect(), kInterpLinear, 0, 0, 1, 2, dst.BoundsRect()));
  const int expected[] = {0, 25, 75, 125, 175, 200};
  for (int32_t x = 0; x < 6; ++x) EXPECT_NEAR(dst.ScanLine(0)[3 * x], expected[x], 1) << x;
  // The cubic through four samples reproduces a straight line exactly.
  TDIB ramp(8, 1, 24), big(16, 1, 24);
  for (int32_t x = 0; x < 8; ++x) std::memset(ramp.ScanLine(0) + 3 * x, 20 * x + 10, 3);
  ASSERT_TRUE(ResampleTo(ramp, big, ramp.BoundsRect(), kInterpCubic, 0, 0, 1, 2, big.BoundsRect()));
  // Only x 3..12 are checked, where all four taps stay inside the ramp; 20 * s + 10 with s = (x +
  // 0.5) / 2 - 0.5 gives 10x + 5.
  for (int32_t x = 3; x < 13; ++x) EXPECT_NEAR(big.ScanLine(0)[3 * x], 10 * x + 5, 1) << x;
}

TEST(StretchTo, MapsPointsFromTheRectCorner) {
  TDIB src(4, 4, 32), dst(8, 8, 32);
  FillNoise(src, 6);
  // At exactly twice the size, nearest neighbour maps destination (x, y) to source (x / 2, y / 2).
  StretchTo(src, dst, src.BoundsRect(), kInterpNearest, dst.BoundsRect());
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      ASSERT_EQ(0, std::memcmp(dst.ScanLine(y) + 4 * x, src.ScanLine(y / 2) + 4 * (x / 2), 4));
  // Same size: an exact copy, for every kernel.
  for (uint32_t k : {kInterpLinear, kInterpCubic, kInterpLanczos, kInterpSuper}) {
    TDIB same(4, 4, 32);
    StretchTo(src, same, src.BoundsRect(), k, same.BoundsRect());
    EXPECT_TRUE(SamePixels(src, src.BoundsRect(), same, same.BoundsRect())) << k;
  }
}

TEST(StretchTo, DestRectBeyondTheDestinationIsCutNotShifted) {
  TDIB src(10, 10, 24), big(20, 20, 24), dst(10, 10, 24);
  FillNoise(src, 7);
  // big holds the whole 2x stretch; the 20x20 DestRect {-5, -5, 15, 15} has the same scale and is
  // cut to dst's 10x10, so dst must equal big's middle 5..15.
  StretchTo(src, big, src.BoundsRect(), kInterpLinear, big.BoundsRect());
  // DestRect hangs over every side of the destination: only its inside is written, and
  // it shows the same part of the picture as the full-size stretch.
  StretchTo(src, dst, src.BoundsRect(), kInterpLinear, TRect{-5, -5, 15, 15});
  EXPECT_TRUE(SamePixels(dst, dst.BoundsRect(), big, TRect{5, 5, 15, 15}));
}

TEST(ScaleBy, FramesNeverBleedIntoNeighbours) {
  TDIBmp strip(30, 10, 32);
  // Three frames of ten columns, each one solid colour.
  const uint32_t colours[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 30; ++x) std::memcpy(strip.ScanLine(y) + 4 * x, &colours[x / 10], 4);
  // With KVCount 3, each third of the width must stay one solid colour after doubling, and KVCount
  // itself is kept.
  strip.SetKVCount(3);
  ScaleBy(strip, 0, 2, 2);
  ASSERT_EQ(strip.Width(), 60);
  ASSERT_EQ(strip.Height(), 20);
  EXPECT_EQ(strip.KVCount(), 3);
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 60; ++x) {
      uint32_t v;
      std::memcpy(&v, strip.ScanLine(y) + 4 * x, 4);
      ASSERT_EQ(v, colours[x / 20]) << x << "," << y;
    }
  }
}

TEST(ScaleBy, ExplicitFrameWidthFollowsTheRoundedFrames) {
  TDIBmp strip(30, 10, 32);
  FillNoise(strip, 8);
  // Ten-column frames scaled by 1.26: 12.6 rounds to 13, giving KVCount -13 and width 3 * 13 = 39.
  strip.SetKVCount(-10);
  ScaleBy(strip, 0, 1.26, 1.26);
  EXPECT_EQ(strip.KVCount(), -13);
  EXPECT_EQ(strip.Width(), 39);
  EXPECT_EQ(strip.Height(), 13);
}

TEST(ScaleBy, UsesExactFactorsUnlessToldToKeepThem) {
  TDIB src(10, 10, 32);
  FillNoise(src, 9);
  // Copies src into a fresh 10x10 bitmap, scales it by 1.26 and expects width 13.
  auto scaled = [&](uint32_t flags) {
    TDIB b(10, 10, 32);
    std::memcpy(b.PixelArray(), src.PixelArray(), static_cast<size_t>(src.ImageSize()));
    ScaleBy(b, flags, 1.26, 1.26);
    EXPECT_EQ(b.Width(), 13);
    return Snapshot(b);
  };
  auto direct = [&](double f) {
    TDIB b(13, 13, 32);
    ResampleTo(src, b, src.BoundsRect(), kInterpLanczos, 0, 0, f, f, b.BoundsRect());
    return Snapshot(b);
  };
  // Without kScaleKeepFactors the bytes equal a Lanczos resample at 13 / 10 = 1.3, the factor the
  // rounded size implies.
  EXPECT_EQ(scaled(0), direct(1.3));
  EXPECT_EQ(scaled(kScaleKeepFactors), direct(1.26));
  // The two factors must give different bytes, or the two checks above could not tell them apart.
  EXPECT_NE(direct(1.3), direct(1.26));
}

TEST(ScaleBy, ChoosesKernelByDirection) {
  // Shrinking averages (supersampling), so a fine checkerboard becomes flat grey.
  TDIB b(20, 20, 24);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) std::memset(b.ScanLine(y) + 3 * x, ((x + y) & 1) ? 255 : 0, 3);
  ScaleBy(b, 0, 0.5, 0.5);
  ASSERT_EQ(b.Width(), 10);
  // Alternating 0 and 255 averages to 127.5, hence 128 within 1.
  for (int32_t x = 0; x < 10; ++x) EXPECT_NEAR(b.ScanLine(5)[3 * x], 128, 1);
  // Nearest neighbour keeps the original values and scales a strip as one picture.
  TDIBmp s(4, 2, 24);
  FillNoise(s, 10);
  const auto before = Snapshot(s);
  s.SetKVCount(2);
  // Only width doubles here, from 4 to 8; row 1 starts 12 bytes into the snapshot and column x
  // must repeat source column x / 2.
  ScaleBy(s, kScaleNearest, 1, 2);
  ASSERT_EQ(s.Width(), 8);
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(0, std::memcmp(s.ScanLine(1) + 3 * x, before.data() + 12 + 3 * (x / 2), 3));
}

TEST(ScaleBy, EmptyBitmapsAndBadFactorsAreLeftAlone) {
  TDIBmp empty;
  int changes = 0;
  empty.OnChange = [&](TDIB&) { ++changes; };
  ScaleBy(empty, 0, 2, 2);
  EXPECT_TRUE(empty.Empty());
  // An empty bitmap is not resized and raises no change.
  EXPECT_EQ(changes, 0);
  TDIBmp b(5, 5, 32);
  // A zero factor and an infinite one both leave the width at 5.
  ScaleBy(b, 0, 0, 2);
  ScaleBy(b, 0, 2, std::numeric_limits<double>::infinity());
  EXPECT_EQ(b.Width(), 5);
}

TEST(ScaleBy, RaisesChangedAndWidensLowBitCounts) {
  TDIBmp b(6, 4, 8);
  int changes = 0;
  b.OnChange = [&](TDIB&) { ++changes; };
  ScaleBy(b, 0, 2, 2);
  // 8-bit input comes back as 24-bit after scaling.
  EXPECT_EQ(b.BitCount(), 24);
  EXPECT_EQ(b.Width(), 12);
  EXPECT_GE(changes, 1);
}

TEST(SetResolution, RescalesByNewOverOld) {
  TDIBmp b(10, 10, 32);
  FillNoise(b, 11);
  const auto before = Snapshot(b);
  int changes = 0;
  b.OnChange = [&](TDIB&) { ++changes; };
  // A fresh bitmap stores 0, read as 96: factor 1, pixels unchanged, resolution stored.
  b.SetResolution(96, 0);
  EXPECT_EQ(b.Resolution(), 96);
  EXPECT_EQ(b.Width(), 10);
  EXPECT_EQ(Snapshot(b), before);
  EXPECT_EQ(changes, 1);
  // The same value again does nothing.
  b.SetResolution(96, 0);
  EXPECT_EQ(changes, 1);
  // 144 / 96 = 1.5, so width 10 becomes 15.
  b.SetResolution(144, 0);
  EXPECT_EQ(b.Resolution(), 144);
  EXPECT_EQ(b.Width(), 15);
  // Below 96 counts as 96.
  b.SetResolution(48, 0);
  EXPECT_EQ(b.Resolution(), 96);
  // Back from 144 to 96 scales by 96 / 144, so 15 returns to 10.
  EXPECT_EQ(b.Width(), 10);
}

TEST(ResampleTo, LargeImagesGiveTheSameBytesOnOneOrTwoThreads) {
  TDIB src(700, 500, 24);
  FillNoise(src, 12);
  for (uint32_t k : {kInterpNearest, kInterpLinear, kInterpLanczos}) {
    TDIB one(1050, 750, 24), two(1050, 750, 24);
    // Threshold 0 keeps every row on this thread; 1 shares from the smallest picture on.
    const int64_t was = RowBandThreshold();
    SetRowBandThreshold(0);
    ResampleTo(src, one, src.BoundsRect(), k, 0, 0, 1.5, 1.5, one.BoundsRect());
    SetRowBandThreshold(1);
    ResampleTo(src, two, src.BoundsRect(), k, 0, 0, 1.5, 1.5, two.BoundsRect());
    // Restores the shared threshold so later tests see its old value.
    SetRowBandThreshold(was);
    // Row bands must not change any byte.
    EXPECT_TRUE(SamePixels(one, one.BoundsRect(), two, two.BoundsRect())) << k;
  }
}

}  // namespace
}  // namespace capyra
