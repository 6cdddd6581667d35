// CopyTo, BlendOver and ComposeConst: formulas, bit counts and the copy clipping rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/ops/PixelOps.h"
#include "tests/gfx/PixelTestSupport.h"

namespace capyra {
namespace {

using namespace testing_support;

// Parameterised by SIMD path through AllPaths and PathName.
class PixelCompose : public OnEveryPath {};

// Runs op(src, dest) and checks every destination pixel: inside the placed rectangle
// (dx, dy, w, h) against want(srcX, srcY, destX, destY, oldDest), elsewhere unchanged.
template <typename Op, typename Want>
void CheckPlaced(TDIB& src, TDIB& dest, TRect placed, int32_t offX, int32_t offY, Op op, Want want) {
  // want receives the source coordinates (x + offX, y + offY), the channel, the byte from before
  // the operation, and the destination coordinates. The old byte is found in the snapshot by its
  // offset from PixelArray, so row padding needs no special case.
  const auto before = Snapshot(dest);
  op();
  for (int32_t y = 0; y < dest.Height(); ++y) {
    for (int32_t x = 0; x < dest.Width(); ++x) {
      for (int j = 0; j < dest.PixelSize(); ++j) {
        const int old = before[static_cast<size_t>(ByteAt(dest, x, y, j) - dest.PixelArray())];
        const int expect = placed.Contains(x, y) ? want(src, x + offX, y + offY, j, old, x, y) : old;
        ASSERT_EQ(*ByteAt(dest, x, y, j), expect) << "at " << x << "," << y << " channel " << j;
      }
    }
  }
}

TEST_P(PixelCompose, CopyToConvertsBetweenBitCounts) {
  for (int sb : {24, 32}) {
    for (int db : {24, 32}) {
      TDIBmp src(23, 9, sb), dest(31, 12, db);
      FillRandom(src, 1);
      FillRandom(dest, 2);
      // Source rectangle {1, 3, 18, 9} is 17 x 6 and is placed at (5, 2), so source = destination
      // + (-4, 1).
      CheckPlaced(
          src, dest, TRect{5, 2, 5 + 17, 2 + 6}, 1 - 5, 3 - 2,
          [&] {
            CopyTo(src, dest, 5, 2, TRect{1, 3, 18, 9});
          },
          [&](TDIB& s, int32_t sx, int32_t sy, int j, int, int32_t, int32_t) {
            // Channel 3 exists only on a 32-bit destination. From a 32-bit source the alpha byte
            // is copied, and from a 24-bit source it becomes 255.
            if (j == 3) return sb == 32 ? int{*ByteAt(s, sx, sy, 3)} : 255;  // 24 -> 32: opaque
            return int{*ByteAt(s, sx, sy, j)};
          });
    }
  }
}

TEST_P(PixelCompose, CopyOfWholeRowsMovesTheBlockToItsPlace) {
  for (int bits : {24, 32}) {
    TDIBmp src(40, 30, bits), dest(40, 30, bits);  // 40 pixels: no row padding at either count
    FillRandom(src, 41);
    FillRandom(dest, 42);
    // The 30-row source placed 4 rows down keeps only 26 rows. Destination row y comes from source
    // row y - 4.
    CheckPlaced(
        src, dest, TRect{0, 4, 40, 30}, 0, -4,
        [&] {
          CopyTo(src, dest, 0, 4, TRect{0, 0, 40, 30});
        },
        [](TDIB& s, int32_t sx, int32_t sy, int j, int, int32_t, int32_t) { return int{*ByteAt(s, sx, sy, j)}; });
  }
}

TEST_P(PixelCompose, LargeCopiesSharedWithTheHelperAreExact) {
  struct Case {
    int srcBits, destBits;
    TRect s;
    int32_t x, y;
  } cases[] = {{24, 32, {0, 0, 1100, 1000}, 0, 0},
               {32, 24, {0, 0, 1100, 1000}, 0, 0},
               {32, 32, {0, 0, 1100, 1000}, 0, 0},
               {32, 32, {3, 1, 1097, 999}, 1, 0},
               {24, 24, {1, 2, 1100, 1000}, 0, 1}};
  for (const Case& c : cases) {
    TDIBmp src(1100, 1000, c.srcBits), dest(1100, 1000, c.destBits), want(1100, 1000, c.destBits);
    FillRandom(src, 61);
    FillRandom(dest, 62);
    want.CreateCopy(dest, true);
    // The default path and banding must match a reference copy made on the scalar path with
    // banding off. Two pixels are also checked directly against the source.
    CopyTo(src, dest, c.x, c.y, c.s);
    {
      PathGuard scalar(TSimdPath::Scalar);
      SetRowBandThreshold(0);
      CopyTo(src, want, c.x, c.y, c.s);
      SetRowBandThreshold(1);
    }
    ASSERT_EQ(Snapshot(dest), Snapshot(want)) << c.srcBits << "->" << c.destBits;
    for (auto [px, py] : {std::pair{c.x, c.y}, std::pair{c.x + 500, c.y + 300}}) {
      for (int j = 0; j < 3; ++j) {
        ASSERT_EQ(*ByteAt(dest, px, py, j), *ByteAt(src, px - c.x + c.s.Left, py - c.y + c.s.Top, j));
      }
    }
  }
}

TEST_P(PixelCompose, CopyToSizedIsCopyToOfTheSizedRectangle) {
  TDIBmp src(10, 10, 32), a(10, 10, 32), b(10, 10, 32);
  FillRandom(src, 4);
  Zero(a);
  Zero(b);
  // The arguments are source x, y, width and height, so (1, 1, 5, 4) is the rectangle {1, 1, 6,
  // 5}.
  CopyToSized(src, a, 2, 3, 1, 1, 5, 4);
  CopyTo(src, b, 2, 3, TRect{1, 1, 6, 5});
  EXPECT_EQ(Snapshot(a), Snapshot(b));
}

// Clipping moves the source start as far as the destination start. In the first case the block at
// (-3, -2) is cut to start at the clip corner (1, 1), so the source start moves 4 and 3 pixels,
// from (4, 4) to (8, 7). In the last case source columns and rows before 0 are dropped, so source
// (0, 0) lands at (5, 3).
TEST_P(PixelCompose, CopyClippingShiftsTheSourceLikeTheDestination) {
  struct Case {
    int32_t x, y;
    TRect s;
    TRect placed;        // expected destination rectangle
    int32_t offX, offY;  // source = destination + offset
  } cases[] = {
      {-3, -2, {4, 4, 12, 10}, {1, 1, 5, 4}, 7, 6},       // clip (1,1,...): left and top cut
      {14, 5, {0, 0, 10, 10}, {14, 5, 19, 11}, -14, -5},  // cut at right and bottom
      {40, 40, {0, 0, 5, 5}, {}, 0, 0},                   // entirely outside: nothing
      {2, 2, {-3, -1, 4, 3}, {5, 3, 9, 6}, -5, -3},       // source partly before its own start
  };
  for (const Case& c : cases) {
    TDIBmp src(16, 16, 32), dest(20, 12, 32);
    FillRandom(src, 7);
    FillRandom(dest, 8);
    // The clip rectangle trims one pixel from every side.
    dest.SetClipRect(TRect{1, 1, 19, 11});
    CheckPlaced(
        src, dest, c.placed, c.offX, c.offY, [&] { CopyTo(src, dest, c.x, c.y, c.s); },
        [](TDIB& s, int32_t sx, int32_t sy, int j, int, int32_t, int32_t) { return int{*ByteAt(s, sx, sy, j)}; });
  }
}

TEST_P(PixelCompose, CopyWithinOneBitmapHandlesOverlap) {
  TDIBmp b(16, 16, 32), ref(16, 16, 32);
  FillRandom(b, 12);
  ref.CreateCopy(b, true);
  // Source and destination overlap, shifted by (+2, +1), yet the result must equal a copy taken
  // from the untouched ref.
  CopyTo(b, b, 3, 2, TRect{1, 1, 14, 13});
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      const bool placed = x >= 3 && y >= 2 && x < 16 && y < 14;
      ASSERT_EQ(b.GetPixel(x, y), placed ? ref.GetPixel(x - 2, y - 1) : ref.GetPixel(x, y)) << x << "," << y;
    }
  }
}

TEST_P(PixelCompose, CopyFromAPaletteBitmapLooksColoursUp) {
  TDIBmp src(5, 2, 8), dest(5, 2, 32);
  TDIBSharedImage::TPalette pal{};
  // Entries keep only 24 bits, and the copy must give them alpha 0xFF.
  for (int i = 0; i < 256; ++i) pal[static_cast<size_t>(i)] = static_cast<uint32_t>(i) * 0x010203u & 0xFFFFFF;
  src.SetColorTable(pal);
  for (int32_t i = 0; i < 5; ++i) src.ScanLine(0)[i] = static_cast<uint8_t>(i * 40);
  CopyTo(src, dest, 0, 0, TRect{0, 0, 5, 1});
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(dest.GetPixel(i, 0), 0xFF000000u | pal[static_cast<size_t>(i * 40)]);
}

// Reference for channel j of BlendOver. A negative alpha is a plain mix toward the source, with
// weight min(-alpha, 256) / 256 on every channel. Otherwise the source colour and alpha are scaled
// by alpha / 256 when alpha is below 256. The premultiplied source is then added to the
// destination scaled by 255 - sa, saturating at 255. Using d + 1 lets a transparent source keep
// 255 as 255.
int BlendOverChannel(const uint8_t* s, int d, int j, int alpha) {
  if (alpha < 0) {
    const int w = std::min(-alpha, 256);
    return std::clamp(d + (((s[j] - d) * w) >> 8), 0, 255);
  }
  int sj = s[j], sa = s[3];
  if (alpha < 256) sj = (sj * alpha) >> 8, sa = (sa * alpha) >> 8;
  return std::min(255, sj + (((d + 1) * (255 - sa)) >> 8));
}

TEST_P(PixelCompose, BlendOverFollowsTheFormulaForEveryKindOfWeight) {
  // Weights run from below -256 to above 256, and widths cluster around 8 and 16 plus odd sizes,
  // so both the scaled and the full-weight formula run on short and long rows.
  for (int alpha : {-400, -256, -100, -1, 1, 100, 128, 255, 256, 999}) {
    for (int32_t w : {1, 2, 3, 7, 8, 9, 16, 17, 33}) {
      TDIBmp src(w + 2, 3, 32), dest(w + 5, 4, 32);
      FillRandomPremultiplied(src, static_cast<uint32_t>(w));
      FillRandom(dest, static_cast<uint32_t>(w + 100));  // not premultiplied: saturation shows
      CheckPlaced(
          src, dest, TRect{2, 1, 2 + w, 3}, -1, 0,
          [&] {
            BlendOver(src, dest, 2, 1, alpha, TRect{1, 1, 1 + w, 3});
          },
          [&](TDIB& s, int32_t sx, int32_t sy, int j, int old, int32_t, int32_t) {
            return BlendOverChannel(ByteAt(s, sx, sy, 0), old, j, alpha);
          });
    }
  }
}

TEST_P(PixelCompose, BlendOverEdgeCases) {
  TDIBmp src(4, 1, 32), dest(4, 1, 32);
  src.SetPixel(0, 0, 0xFF102030);  // opaque: replaces
  src.SetPixel(1, 0, 0x80000000);  // half-transparent black
  src.SetPixel(2, 0, 0x00000000);  // transparent: leaves
  src.SetPixel(3, 0, 0x00000000);
  dest.SetPixel(0, 0, 0x40404040);
  dest.SetPixel(1, 0, 0xFFFFFFFF);
  dest.SetPixel(2, 0, 0x7F00FF01);
  dest.SetPixel(3, 0, 0xFFFFFFFF);
  BlendOver(src, dest, 0, 0, 256, TRect{0, 0, 4, 1});
  EXPECT_EQ(dest.GetPixel(0, 0), 0xFF102030u);
  // Half-transparent black over white gives (256 * 127) >> 8 = 127 per colour, and alpha 128 + 127
  // = 255.
  EXPECT_EQ(dest.GetPixel(1, 0), 0xFF7F7F7Fu);
  // A transparent source keeps each byte, since ((d + 1) * 255) >> 8 = d for every d from 0 to
  // 255.
  EXPECT_EQ(dest.GetPixel(2, 0), 0x7F00FF01u);
  EXPECT_EQ(dest.GetPixel(3, 0), 0xFFFFFFFFu);
  const auto before = Snapshot(dest);
  // A weight of 0 changes nothing.
  BlendOver(src, dest, 0, 0, 0, TRect{0, 0, 4, 1});
  EXPECT_EQ(Snapshot(dest), before);
  TDIBmp narrow(4, 1, 24);
  Zero(narrow);
  BlendOver(src, narrow, 0, 0, 256, TRect{0, 0, 4, 1});  // 32-bit only: nothing happens
  EXPECT_EQ(narrow.GetPixel(0, 0), 0u);
}

TEST_P(PixelCompose, ComposeConstMixesEqualBitCountsWithRounding) {
  for (int bits : {24, 32}) {
    for (int alpha : {1, 64, 128, 200, 254, 255, 256, 1000}) {
      TDIBmp src(21, 3, bits), dest(25, 5, bits);
      FillRandom(src, 31);
      FillRandom(dest, 32);
      // Weights above 255 act as 255. Each channel, alpha included, becomes the rounded (a * s +
      // (255 - a) * d) / 255.
      const int a = std::min(alpha, 255);
      CheckPlaced(
          src, dest, TRect{3, 1, 3 + 19, 4}, -2, -1,
          [&] {
            ComposeConst(src, dest, 3, 1, alpha, TRect{1, 0, 20, 3});
          },
          [&](TDIB& s, int32_t sx, int32_t sy, int j, int old, int32_t, int32_t) {
            const double exact = (a * *ByteAt(s, sx, sy, j) + (255 - a) * old) / 255.0;
            return static_cast<int>(std::lround(exact));
          });
    }
  }
}

TEST_P(PixelCompose, ComposeConstAcrossBitCountsTreatsA24BitSourceAsOpaque) {
  TDIBmp src24(2, 1, 24), dest32(2, 1, 32);
  src24.SetPixel(0, 0, 0x00FF8000);
  dest32.SetPixel(0, 0, 0x00000000);
  dest32.SetPixel(1, 0, 0x80402010);
  ComposeConst(src24, dest32, 0, 0, 255, TRect{0, 0, 1, 1});
  // The 24-bit source counts as opaque, so the alpha byte becomes 0xFF.
  EXPECT_EQ(dest32.GetPixel(0, 0), 0xFFFF8000u);
  ComposeConst(src24, dest32, 1, 0, 0, TRect{0, 0, 1, 1});
  // With weight 0, even the destination alpha of 0x80 stays.
  EXPECT_EQ(dest32.GetPixel(1, 0), 0x80402010u);

  TDIBmp src32(3, 1, 32), dest24(3, 1, 24);
  src32.SetPixel(0, 0, 0xFF102030);  // opaque at full weight: copied
  src32.SetPixel(1, 0, 0x00000000);  // transparent: destination stays
  src32.SetPixel(2, 0, 0x80000000);  // half-transparent black at full weight: halves
  for (int32_t i = 0; i < 3; ++i) dest24.SetPixel(i, 0, 0xC8C8C8);
  ComposeConst(src32, dest24, 0, 0, 255, TRect{0, 0, 3, 1});
  EXPECT_EQ(dest24.GetPixel(0, 0), 0x102030u);
  EXPECT_EQ(dest24.GetPixel(1, 0), 0xC8C8C8u);
  EXPECT_EQ(dest24.GetPixel(2, 0), 0x646464u);  // 200 * 127 / 255 = 99.6
}

INSTANTIATE_TEST_SUITE_P(Paths, PixelCompose, ::testing::ValuesIn(AllPaths()), PathName);

}  // namespace
}  // namespace capyra
