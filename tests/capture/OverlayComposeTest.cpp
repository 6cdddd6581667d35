/*
 * Checks how the overlay layer is composed over a screen grab. ComposeFirstFrameRows, run on two
 * bands in reverse order, must give the same pixels as a reference built by filling the tint,
 * blending the mascot in and blending that layer over an opaque copy of the screen. Its output
 * must also stay within one step per channel of ComposeConst on a 24-bit copy, and it must leave
 * pixels outside the paint rectangle alone. Further tests pin the tint's bytes and compare
 * ComposeLayerOverScreen with BlendOver.
 */
#include "capture/OverlayCompose.h"

#include <gtest/gtest.h>

#include <random>

#include "capture/OverlayLayer.h"
#include "gfx/ColorHelpers.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {
namespace {

// Fills a 32-bit picture from a Mersenne Twister seeded with start, so a seed gives the same
// picture on every run. Premultiplied pictures scale each colour byte by alpha, so no colour
// exceeds its alpha.
std::unique_ptr<TDIB> RandomPicture(int32_t w, int32_t h, uint32_t start, bool premultiplied) {
  auto b = std::make_unique<TDIB>(w, h, 32);
  std::mt19937 gen(start);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t v = gen();
      uint32_t a = v >> 24;
      if (premultiplied) {
        // Some fully transparent and some opaque pixels besides the translucent ones.
        if (x % 7 == 0) a = 0;
        // A column that is a multiple of both 7 and 11, such as 0 or 77, ends up opaque, because
        // this rule runs last.
        if (x % 11 == 0) a = 255;
        // Integer division rounds down: a byte of 200 at alpha 128 becomes 200 × 128 / 255 = 100.
        const uint32_t c0 = (v & 0xFF) * a / 255, c1 = ((v >> 8) & 0xFF) * a / 255, c2 = ((v >> 16) & 0xFF) * a / 255;
        b->SetPixel(x, y, (a << 24) | (c2 << 16) | (c1 << 8) | c0);
      } else {
        b->SetPixel(x, y, v);  // a screen grab: the fourth byte means nothing
      }
    }
  }
  return b;
}

struct TFrameCase {
  const char* name;
  int32_t width, height;
  TRect mascotRect;
  int32_t mascotAlpha;
  bool layerPrepared;
  TRect paint;
  int32_t split;  // rows of the first band; the rest is a second band
};

class FirstFrameTest : public ::testing::TestWithParam<TFrameCase> {};

TEST_P(FirstFrameTest, RowsMatchTheTintAndMascotBlendedOverTheScreen) {
  const TFrameCase& c = GetParam();
  auto screen = RandomPicture(c.width, c.height, 11, false);
  auto mascot = RandomPicture(c.mascotRect.Width(), c.mascotRect.Height(), 12, true);

  // Reference: the layer built with the bitmap operations, composed over an opaque screen.
  TDIB refLayer(c.width, c.height, 32);
  FillRect(refLayer, refLayer.BoundsRect(), kNormalViewTint, 256);
  BlendOver(*mascot, refLayer, c.mascotRect.Left, c.mascotRect.Top, c.mascotAlpha, mascot->BoundsRect());
  TDIB expected(c.width, c.height, 32);
  CopyTo(*screen, expected, 0, 0, screen->BoundsRect());
  // The screen copy is made opaque before the layer goes over it, since the fourth byte of the
  // grab means nothing.
  SetOpaque(expected, expected.BoundsRect());
  BlendOver(refLayer, expected, 0, 0, 256, refLayer.BoundsRect());
  // The same layer composed with constant alpha onto a 24-bit copy of the screen.
  TDIB composed24(c.width, c.height, 24);
  CopyTo(*screen, composed24, 0, 0, screen->BoundsRect());
  // The check below allows at most one step per channel between this result and the reference.
  ComposeConst(refLayer, composed24, 0, 0, 255, refLayer.BoundsRect());

  // A layer that already holds the tint everywhere, or one with undefined pixels.
  auto layer = RandomPicture(c.width, c.height, 13, true);
  // A fresh layer keeps random premultiplied pixels. The output must match the reference either
  // way, so when tinted is false the random contents must not show.
  if (c.layerPrepared) FillRect(*layer, layer->BoundsRect(), kNormalViewTint, 256);
  const bool tinted = c.layerPrepared;
  TDIB dest(c.width, c.height, 32);
  // Pixels still holding 0x12345678 afterwards show that the composition left them alone.
  FillRect(dest, dest.BoundsRect(), 0x12345678u, 256);
  const TFirstFrame f{screen.get(), mascot.get(), c.mascotRect, c.mascotAlpha, kNormalViewTint};
  // Two bands, the second first, as two threads may run them.
  ComposeFirstFrameRows(f, *layer, tinted, dest, c.paint, c.split, c.paint.Height());
  ComposeFirstFrameRows(f, *layer, tinted, dest, c.paint, 0, c.split);

  for (int32_t y = 0; y < c.height; ++y) {
    for (int32_t x = 0; x < c.width; ++x) {
      const uint32_t got = dest.GetPixel(x, y);
      if (!c.paint.Contains(x, y)) {
        ASSERT_EQ(got, 0x12345678u) << "outside the paint at " << x << "," << y;
        continue;
      }
      ASSERT_EQ(got, expected.GetPixel(x, y)) << c.name << " at " << x << "," << y;
      const uint32_t viaConst = composed24.GetPixel(x, y);
      for (int ch = 0; ch < 3; ++ch) {
        // Compares channel by channel, so a one-step difference in one byte cannot hide in the
        // others.
        const int d = static_cast<int>((got >> (8 * ch)) & 0xFF) - static_cast<int>((viaConst >> (8 * ch)) & 0xFF);
        ASSERT_LE(std::abs(d), 1) << "constant-alpha composition differs by more than rounding at " << x << "," << y;
      }
    }
  }
  if (c.layerPrepared) {
    // The first paint of a fresh overlay leaves the tint in every layer pixel outside
    // the mascot.
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        // Pixels where the mascot was painted are skipped, since the layer there need not hold the
        // bare tint.
        if (c.mascotRect.Contains(x, y) && c.paint.Contains(x, y)) continue;
        ASSERT_EQ(layer->GetPixel(x, y), kNormalViewTint) << x << "," << y;
      }
    }
  }
}

// The cases vary the picture size, the mascot's place and fade, prepared or fresh layers, the
// paint rectangle and the band split. A width of 37 leaves tail pixels after whole vector blocks.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstFrameTest,
    ::testing::Values(
        TFrameCase{"whole frame, prepared layer", 96, 64, MakeSizedRect(60, 20, 20, 24), 255, true, MakeRect(0, 0, 96, 64), 32},
        TFrameCase{"whole frame, fresh layer", 96, 64, MakeSizedRect(60, 20, 20, 24), 255, false, MakeRect(0, 0, 96, 64), 30},
        TFrameCase{"half-faded mascot", 96, 64, MakeSizedRect(60, 20, 20, 24), 130, false, MakeRect(0, 0, 96, 64), 21},
        TFrameCase{"faded out", 96, 64, MakeSizedRect(60, 20, 20, 24), 0, true, MakeRect(0, 0, 96, 64), 40},
        TFrameCase{"band split inside the mascot", 80, 50, MakeSizedRect(50, 10, 17, 30), 255, false, MakeRect(0, 0, 80, 50), 25},
        TFrameCase{"paint cuts the mascot", 80, 50, MakeSizedRect(50, 10, 17, 30), 200, false, MakeRect(55, 15, 77, 45), 7},
        TFrameCase{"paint beside the mascot", 80, 50, MakeSizedRect(50, 10, 17, 30), 255, true, MakeRect(0, 0, 40, 50), 10},
        TFrameCase{"odd width for the vector tails", 37, 23, MakeSizedRect(20, 3, 13, 9), 255, false, MakeRect(0, 0, 37, 23), 11}),
    [](const ::testing::TestParamInfo<TFrameCase>& info) {
      std::string n = info.param.name;
      // Test names may hold only letters, digits and underscores, so every other character of the
      // case name becomes an underscore.
      for (char& ch : n) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

TEST(NormalViewTint, IsTheBlueScaledToAThirdCover) {
  // The expected bytes equal each byte of the blue × 88 / 256, rounded down: 255 gives 87, 0x1D
  // gives 9, 0x64 gives 34 and 0x9E gives 54.
  EXPECT_EQ(ScaleColor(0xFF1D649E, 88), kNormalViewTint);
  EXPECT_EQ(kNormalViewTint >> 24, 87u);
  EXPECT_EQ((kNormalViewTint >> 16) & 0xFF, 9u);
  EXPECT_EQ((kNormalViewTint >> 8) & 0xFF, 34u);
  EXPECT_EQ(kNormalViewTint & 0xFF, 54u);
}

TEST(ComposeLayerOverScreen, MatchesBlendOverOnAnOpaqueCopyAndStaysInsideTheRectangle) {
  auto screen = RandomPicture(40, 30, 5, false);
  auto layer = RandomPicture(40, 30, 6, true);
  TDIB expected(40, 30, 32);
  CopyTo(*screen, expected, 0, 0, screen->BoundsRect());
  SetOpaque(expected, expected.BoundsRect());
  BlendOver(*layer, expected, 0, 0, 256, layer->BoundsRect());
  TDIB dest(40, 30, 32);
  // dest starts at 0, so every pixel outside r must still read 0 afterwards.
  FillRect(dest, dest.BoundsRect(), 0u, 256);
  // The requested rectangle reaches y 40 on a 30-row picture, so only columns 3 to 32 of rows 4 to
  // 29 may change, which is what r describes.
  const TRect r = MakeRect(3, 4, 33, 30);
  ComposeLayerOverScreen(*layer, *screen, dest, MakeRect(3, 4, 33, 40));  // clipped at the bottom
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      ASSERT_EQ(dest.GetPixel(x, y), r.Contains(x, y) ? expected.GetPixel(x, y) : 0u) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace capyra
