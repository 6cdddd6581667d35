#include <gtest/gtest.h>

#include <cmath>

#include "gfx/ops/PixelOps.h"
#include "ui/GenericAnim.h"

namespace capyra {
namespace {

TEST(ShowHideGeometry, KernelScaleShiftAndFadePerStyle) {
  struct Case {
    int32_t style;
    double p;
    int32_t w, h;
    TPointF zoom;
    int32_t kernel, margin;
    double offset, scale, shiftX, shiftY, fade;
    TRect target;
  } cases[] = {
      // Early: no blur, barely shrunk, not faded.
      {1, 0.03, 200, 100, {0, 0}, 1, 1, 1, 0.995863, -0.582182, -0.789022, 1.389311, {0, 0, 200, 100}},
      {1, 0.5, 900, 520, {0, 0}, 9, 5, 5, 0.926399, 28.488612, 14.504356, 0.363514, {29, 16, 871, 504}},
      // Fully hidden: an 18-pixel kernel (even: offset half a pixel less), 84 %, nearly gone.
      {1, 1.0, 200, 100, {0, 0}, 18, 10, 9.5, 0.841963, 7.805052, -0.096798, 0.001988, {9, 1, 192, 100}},
      // 0.3 x 16.67 = 5: even kernel 6; the zoom origin moves the centre.
      {2, 0.3, 200, 100, {40, -20}, 6, 4, 3.5, 0.957057, 2.662295, -2.061415, 0.153209, {4, -1, 201, 100}},
      {0, 0.5, 200, 100, {0, 0}, 1, 1, 1, 1, 0, 0, 0.5, {0, 0, 200, 100}},
      {0, 1.2, 200, 100, {0, 0}, 1, 1, 1, 1, 0, 0, 0, {0, 0, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " p " << c.p);
    const TShowHideGeometry g = ShowHideGeometry(c.style, c.p, c.w, c.h, c.zoom);
    EXPECT_EQ(g.Kernel, c.kernel);
    EXPECT_EQ(g.Margin, c.margin);
    EXPECT_DOUBLE_EQ(g.Offset, c.offset);
    EXPECT_NEAR(g.Scale, c.scale, 1e-6);
    EXPECT_NEAR(g.ShiftX, c.shiftX, 1e-6);
    EXPECT_NEAR(g.ShiftY, c.shiftY, 1e-6);
    EXPECT_NEAR(g.Fade, c.fade, 1e-6);
    EXPECT_EQ(g.Target, c.target);
  }
}

TEST(ShowHideGeometry, TiltPullsTheChosenEdgeInMore) {
  struct Case {
    int32_t style;
    double p;
    TPointF topLeft, bottomLeft;
    TRect target;
  } cases[] = {
      {3, 1.0, {29.614159, 11.834996}, {7.884071, 101.017780}, {31, 13, 170, 100}},
      {4, 0.5, {2.728141, -0.951926}, {12.388318, 95.891834}, {13, 0, 187, 95}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const TShowHideGeometry g = ShowHideGeometry(c.style, c.p, 200, 100, TPointF{});
    EXPECT_NEAR(g.Quad[0].X, c.topLeft.X, 1e-5);
    EXPECT_NEAR(g.Quad[0].Y, c.topLeft.Y, 1e-5);
    EXPECT_NEAR(g.Quad[3].X, c.bottomLeft.X, 1e-5);
    EXPECT_NEAR(g.Quad[3].Y, c.bottomLeft.Y, 1e-5);
    // Symmetric about the vertical centre line.
    EXPECT_NEAR(g.Quad[1].X, 200 + 2 * g.Margin - 2 * g.Offset - g.Quad[0].X, 1e-9);
    EXPECT_EQ(g.Target, c.target);
  }
}

// An opaque white buffer after one effect frame: the outside of the target is cleared,
// the middle keeps its colour faded by the style's factor.
TEST(ShowHideEffect, RendersClearedOutsideAndFadedInside) {
  struct Case {
    int32_t style;
    double p;
    TPoint cleared, inside;
  } cases[] = {
      {1, 0.5, {1, 50}, {100, 50}},
      {1, 0.03, {-1, -1}, {100, 50}},
      {2, 0.3, {0, 50}, {100, 50}},
      {3, 1.0, {5, 5}, {100, 80}},
      {4, 0.5, {5, 98}, {100, 20}},
      {0, 0.5, {-1, -1}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " p " << c.p);
    TDIBmp b(200, 100, 32);
    FillRect(b, b.BoundsRect(), 0xFFFFFFFF, 256);
    RenderShowHideEffect(b, c.style, c.p, TPointF{});
    const double fade = std::min(ShowHideGeometry(c.style, c.p, 200, 100, TPointF{}).Fade, 1.0);
    if (c.cleared.X >= 0) {
      EXPECT_EQ(b.GetPixel(c.cleared.X, c.cleared.Y), 0u);
    }
    const uint32_t px = b.GetPixel(c.inside.X, c.inside.Y);
    const int32_t want = static_cast<int32_t>(std::lround(255 * fade));
    EXPECT_NEAR(static_cast<int32_t>(px >> 24), want, 2);
    EXPECT_NEAR(static_cast<int32_t>(px & 0xFF), want, 2);  // premultiplied: colour fades with alpha
  }
}

// The shrink scales about the centre: a red | blue boundary in the middle stays there, for
// every kernel size (odd and even) and for the tilts' vertical centre line.
TEST(ShowHideEffect, PictureStaysCentred) {
  for (int32_t style : {1, 2, 3, 4}) {
    for (double p : {0.1, 0.3, 0.5}) {
      SCOPED_TRACE(testing::Message() << "style " << style << " p " << p);
      TDIBmp b(200, 100, 32);
      FillRect(b, TRect{0, 0, 100, 100}, 0xFFFF0000, 256);
      FillRect(b, TRect{100, 0, 200, 100}, 0xFF0000FF, 256);
      RenderShowHideEffect(b, style, p, TPointF{});
      const uint32_t left = b.GetPixel(98, 50), right = b.GetPixel(102, 50);
      EXPECT_GT((left >> 16) & 0xFF, left & 0xFF);
      EXPECT_GT(right & 0xFF, (right >> 16) & 0xFF);
      // The picture's own edges come in by the same amount on both sides.
      int32_t first = 0, last = 199;
      while (first < 200 && (b.GetPixel(first, 50) >> 24) == 0) ++first;
      while (last >= 0 && (b.GetPixel(last, 50) >> 24) == 0) --last;
      EXPECT_NEAR(first, 199 - last, 1);
    }
  }
}

TEST(ShowHideEffect, NothingWhenShown) {
  TDIBmp b(50, 40, 32);
  FillRect(b, b.BoundsRect(), 0xFF336699, 256);
  RenderShowHideEffect(b, 1, 0, TPointF{});
  for (int32_t y = 0; y < 40; y += 13)
    for (int32_t x = 0; x < 50; x += 7) EXPECT_EQ(b.GetPixel(x, y), 0xFF336699u);
}

}  // namespace
}  // namespace capyra
