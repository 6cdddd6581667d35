/*
 * Exercises the margin helpers. CopyWithBorder writes a source rectangle plus margins into a
 * destination, ExpandCanvas grows or crops a picture per side, and FillMargins paints the margins
 * of a picture in place. Margins are given as a TRect whose Left, Top, Right and Bottom are the
 * widths of each side, and ExpandCanvas crops on negative widths. Each result is read back through
 * Pixel and compared against seeded noise.
 */
#include "gfx/ops/Borders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace capyra {
namespace {

// A fixed seed gives the same bytes on every run, and all ImageSize bytes are filled, row padding
// included.
void Noise(TDIB& b, uint32_t start) {
  std::mt19937 rng(start);
  for (int32_t i = 0; i < b.ImageSize(); ++i) b.PixelArray()[i] = static_cast<uint8_t>(rng());
}

uint32_t Pixel(const TDIB& b, int32_t x, int32_t y) {
  uint32_t v = 0;
  // The 3 or 4 pixel bytes are copied into a zeroed integer, so a 24-bit pixel compares with a
  // value whose top byte is 0, such as 0x777777.
  std::memcpy(&v, b.PixelArray() + y * b.WidthBytes() + x * b.PixelSize(), static_cast<size_t>(b.PixelSize()));
  return v;
}

TEST(CopyWithBorder, ReplicatesOrClearsAroundTheCopiedRect) {
  for (int32_t bits : {24, 32}) {
    TDIB src(6, 5, bits);
    Noise(src, 1);
    const TRect s{1, 1, 5, 4};
    // Margins of left 2, top 1, right 3 and bottom 2 around the 4 x 3 source give a 9 x 6 block at
    // (3, 2), whose inner copy starts at (5, 3).
    const TRect border{2, 1, 3, 2};
    for (bool replicate : {true, false}) {
      TDIB dst(20, 12, bits);
      // The 0x77 background shows any write outside the block.
      std::memset(dst.PixelArray(), 0x77, static_cast<size_t>(dst.ImageSize()));
      CopyWithBorder(src, dst, 3, 2, replicate, border, s);
      // Written block: (4 + 2 + 3) x (3 + 1 + 2) at (3, 2).
      for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
          const bool inBlock = x >= 3 && x < 12 && y >= 2 && y < 8;
          const int32_t ix = x - 5, iy = y - 3;  // inner coordinates
          const bool inner = ix >= 0 && ix < 4 && iy >= 0 && iy < 3;
          uint32_t expected = 0;
          // Outside the block the 0x77 bytes must stay. Replicated margins take the nearest edge
          // pixel of s by clamping, and cleared margins are zero.
          if (!inBlock) expected = bits == 32 ? 0x77777777u : 0x777777u;
          else if (inner || replicate) expected = Pixel(src, s.Left + std::clamp(ix, 0, 3), s.Top + std::clamp(iy, 0, 2));
          ASSERT_EQ(Pixel(dst, x, y), expected) << bits << " " << replicate << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(CopyWithBorder, StaysInsideTheDestination) {
  TDIB src(8, 8, 32), dst(10, 10, 32);
  Noise(src, 2);
  std::memset(dst.PixelArray(), 0, static_cast<size_t>(dst.ImageSize()));
  // The block hangs over the top-left corner; only its inside part is written.
  CopyWithBorder(src, dst, -4, -4, true, TRect{3, 3, 3, 3}, src.BoundsRect());
  // The inner copy starts at (-1, -1), so destination (0, 0) holds source (1, 1). The 14-pixel
  // block ends at 9, inside its right margin, which repeats source column 7.
  EXPECT_EQ(Pixel(dst, 0, 0), Pixel(src, 1, 1));
  EXPECT_EQ(Pixel(dst, 9, 9), Pixel(src, 7, 7));  // replicated right/bottom border
  // Differing bit counts: nothing.
  TDIB other(10, 10, 24);
  std::memset(other.PixelArray(), 0x33, static_cast<size_t>(other.ImageSize()));
  CopyWithBorder(src, other, 0, 0, true, TRect{1, 1, 1, 1}, src.BoundsRect());
  EXPECT_EQ(Pixel(other, 0, 0), 0x333333u);
}

TEST(ExpandCanvas, GrowThenCropRestoresThePicture) {
  for (int32_t bits : {24, 32}) {
    TDIB b(7, 5, bits);
    Noise(b, 3);
    TDIB original;
    original.CreateCopy(b, true);
    // Three pixels on each side turn 7 x 5 into 13 x 11, with the old (0, 0) at (3, 3). The
    // negative margins then crop back, so the round trip is exact whatever went into the margins.
    ExpandCanvas(b, TRect{3, 3, 3, 3}, -1, 0);
    EXPECT_EQ(b.Width(), 13);
    EXPECT_EQ(b.Height(), 11);
    EXPECT_EQ(Pixel(b, 3, 3), Pixel(original, 0, 0));
    ExpandCanvas(b, TRect{-3, -3, -3, -3}, -1, 0);
    ASSERT_EQ(b.Width(), 7);
    ASSERT_EQ(b.Height(), 5);
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 7; ++x) ASSERT_EQ(Pixel(b, x, y), Pixel(original, x, y)) << bits;
  }
}

TEST(ExpandCanvas, FillsNewMarginsAndCropsUnevenly) {
  TDIB b(4, 4, 32);
  Noise(b, 4);
  TDIB original;
  original.CreateCopy(b, true);
  int changes = 0;
  b.OnChange = [&](TDIB&) { ++changes; };
  // Grow left by 2, crop the right column and the top row.
  ExpandCanvas(b, TRect{2, -1, -1, 0}, 0, 0xFF102030u);
  // The whole reshape fires OnChange once.
  EXPECT_EQ(changes, 1);
  // The width is 4 + 2 - 1 = 5 and the height 4 - 1 = 3. Old pixel (x, y) moves to (x + 2, y - 1),
  // so (0, 1) lands at (2, 0) and (2, 3) at (4, 2). Mode 0 fills the new columns with the given
  // colour.
  ASSERT_EQ(b.Width(), 5);
  ASSERT_EQ(b.Height(), 3);
  EXPECT_EQ(Pixel(b, 0, 0), 0xFF102030u);
  EXPECT_EQ(Pixel(b, 1, 2), 0xFF102030u);
  EXPECT_EQ(Pixel(b, 2, 0), Pixel(original, 0, 1));
  EXPECT_EQ(Pixel(b, 4, 2), Pixel(original, 2, 3));
}

TEST(FillMargins, ReplicationGivesCornersTheNearestInnerCorner) {
  TDIB b(12, 10, 32);
  Noise(b, 5);
  // Mode 1 replicates. With 3-pixel margins on a 12 x 10 picture, the inner area is columns 3 to 8
  // and rows 3 to 6, and each 3 x 3 corner repeats the inner corner pixel next to it.
  FillMargins(b, TRect{3, 3, 3, 3}, 1, 0);
  struct Corner {
    int32_t x0, y0, ix, iy;
  };
  for (const Corner& c : {Corner{0, 0, 3, 3}, Corner{9, 0, 8, 3}, Corner{0, 7, 3, 6}, Corner{9, 7, 8, 6}}) {
    for (int32_t y = c.y0; y < c.y0 + 3; ++y)
      for (int32_t x = c.x0; x < c.x0 + 3; ++x) EXPECT_EQ(Pixel(b, x, y), Pixel(b, c.ix, c.iy)) << x << "," << y;
  }
  // Side bands copy the edge pixel of their own row or column.
  EXPECT_EQ(Pixel(b, 1, 5), Pixel(b, 3, 5));
  EXPECT_EQ(Pixel(b, 11, 4), Pixel(b, 8, 4));
  EXPECT_EQ(Pixel(b, 6, 0), Pixel(b, 6, 3));
  EXPECT_EQ(Pixel(b, 6, 9), Pixel(b, 6, 6));
}

TEST(FillMargins, ColourFillAndOtherModes) {
  TDIB b(6, 6, 24);
  Noise(b, 6);
  TDIB before;
  before.CreateCopy(b, true);
  // Mode 7 leaves every byte as it was. Mode 0 then fills left 1, top 2, right 1 and bottom 1 with
  // the colour, of which a 24-bit pixel keeps only 3 bytes.
  FillMargins(b, TRect{1, 2, 1, 1}, 7, 0);
  EXPECT_EQ(0, std::memcmp(b.PixelArray(), before.PixelArray(), static_cast<size_t>(b.ImageSize())));
  FillMargins(b, TRect{1, 2, 1, 1}, 0, 0x00ABCDEFu);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 6; ++x) {
      const bool margin = x < 1 || x >= 5 || y < 2 || y >= 5;
      EXPECT_EQ(Pixel(b, x, y), margin ? 0xABCDEFu : Pixel(before, x, y)) << x << "," << y;
    }
  }
  // Margins wider than the picture: replication has nothing to copy from and stops.
  FillMargins(b, TRect{4, 0, 4, 0}, 1, 0);
}

}  // namespace
}  // namespace capyra
