// The committed mascot strip: the right size and kind, premultiplied after loading, and
// a picture that enters from the right rather than an empty or solid frame, and that
// fades out towards its right and bottom edges instead of ending in a hard cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "gfx/files/BitmapFiles.h"
#include "gfx/ops/BmpLists.h"

namespace capyra {
namespace {

TEST(MascotStrip, LoadsAsOne183By224PremultipliedFrame) {
  TDIBmpList list;
  TDIBmp strip;
  ASSERT_TRUE(LoadFromFile(strip, std::string(CAPYRA_SOURCE_DIR) + "/data/Mascot.png"));
  strip.SetDrawMode(TDIBmpDrawMode::dmAlphaBlend);
  list.SetGlyph(&strip);
  EXPECT_EQ(list.Glyph().BitCount(), 32);
  EXPECT_EQ(list.DefaultWidth, 183);
  EXPECT_EQ(list.DefaultHeight, 224);

  int opaque = 0, clear = 0, partial = 0, nearRight = 0, edgeAlpha = 0;
  for (int y = 0; y < strip.Height(); ++y) {
    const uint8_t* row = strip.ScanLine(y);
    for (int x = 0; x < strip.Width(); ++x) {
      const uint8_t* p = row + 4 * x;
      ASSERT_LE(p[0], p[3]);
      ASSERT_LE(p[1], p[3]);
      ASSERT_LE(p[2], p[3]);
      opaque += p[3] == 255;
      clear += p[3] == 0;
      partial += p[3] > 0 && p[3] < 255;
      if (x == strip.Width() - 40) nearRight += p[3] == 255;
      if (x == strip.Width() - 1 || y == 0 || y == strip.Height() - 1) edgeAlpha = std::max<int>(edgeAlpha, p[3]);
    }
  }
  const int total = strip.Width() * strip.Height();
  // A figure covering a good part of the frame, transparent around it, soft edges.
  EXPECT_GT(opaque, total / 4);
  EXPECT_GT(clear, total / 5);
  EXPECT_GT(partial, 500);
  // It comes in from the right: the figure fills the frame near the right edge...
  EXPECT_GT(nearRight, strip.Height() / 2);
  // ...and shows no hard cut where the frame ends, shown a little way in from the screen edge.
  EXPECT_LT(edgeAlpha, 40);
  EXPECT_EQ(strip.GetPixel(0, 0) >> 24, 0u);
}

// The build draws the strip into its own data folder; the committed file is the reference
// a checkout runs with. A change to the drawing must come with the new reference.
TEST(MascotStrip, TheCommittedReferenceIsWhatTheToolDraws) {
  TDIBmp committed, drawn;
  ASSERT_TRUE(LoadFromFile(committed, std::string(CAPYRA_SOURCE_DIR) + "/data/Mascot.png"));
  const std::string drawnPath = std::string(CAPYRA_BINARY_DIR) + "/data/Mascot.png";
  ASSERT_TRUE(LoadFromFile(drawn, drawnPath)) << "the build did not draw " << drawnPath;
  ASSERT_EQ(drawn.Width(), committed.Width());
  ASSERT_EQ(drawn.Height(), committed.Height());
  ASSERT_EQ(drawn.BitCount(), committed.BitCount());
  // Rounding may differ between compilers by a step or two; a changed drawing differs more.
  int worst = 0;
  for (int y = 0; y < drawn.Height(); ++y) {
    const uint8_t* a = drawn.ScanLine(y);
    const uint8_t* b = committed.ScanLine(y);
    for (int i = 0; i < drawn.Width() * drawn.PixelSize(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  }
  EXPECT_LE(worst, 2) << "data/Mascot.png is out of date: commit " << drawnPath << " in its place";
}

}  // namespace
}  // namespace capyra
