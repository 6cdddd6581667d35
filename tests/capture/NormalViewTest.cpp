/*
 * Tests TNormalView::Paint, which tints an overlay layer over a white screen grab and composes the
 * result into a destination. It cuts the tint away inside lasso and rectangle selections, outlines
 * them, and draws ink strokes and a fading mascot on top. The fixture gives each test a fresh
 * screen, layer and destination, and works out the colour the bare tint gives over white, so
 * checks compare against that one value. A second group checks ClearPolygon pixel for pixel
 * against the clear blend of TAgg2D.
 */
#include "capture/NormalView.h"

#include <gtest/gtest.h>

#include "capture/OverlayCompose.h"
#include "capture/OverlayLayer.h"
#include "capture/Strokes.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {
namespace {

// Keeps only the three colour bytes, so comparisons ignore the alpha byte.
uint32_t Rgb(uint32_t c) { return c & 0xFFFFFFu; }

class NormalViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_unique<TDIB>(200, 150, 32);
    FillRect(*screen, screen->BoundsRect(), 0x00FFFFFFu, 256);  // white, pad byte 0
    layer = std::make_unique<TDIB>(200, 150, 32);
    dest = std::make_unique<TDIB>(200, 150, 32);
    // Opaque green is a colour no case paints, so a pixel still holding it shows where Paint did
    // not write.
    FillRect(*dest, dest->BoundsRect(), 0xFF00FF00u, 256);
    // What the untouched overlay shows over white.
    TDIB tintOnly(1, 1, 32), white(1, 1, 32);
    FillRect(tintOnly, tintOnly.BoundsRect(), kNormalViewTint, 256);
    FillRect(white, white.BoundsRect(), 0xFFFFFFFFu, 256);
    // The tint blended once over opaque white gives tinted, the value every destination pixel
    // outside selections and ink is expected to hold.
    BlendOver(tintOnly, white, 0, 0, 256, white.BoundsRect());
    tinted = white.GetPixel(0, 0);
  }
  TNormalViewScene Scene() {
    TNormalViewScene s;
    s.Screen = screen.get();
    s.Strokes = &strokes;
    return s;
  }
  std::unique_ptr<TDIB> screen, layer, dest;
  // There is one stroke from the start. strokes[0] is the selection that tests turn into a lasso
  // or rectangle, and later entries are drawn as annotations.
  std::vector<TInk> strokes = std::vector<TInk>(1);
  uint32_t tinted = 0;
  TNormalView view;
};

TEST_F(NormalViewTest, PaintsOnlyInsideTheRectangleAndTintsIt) {
  // The paint rectangle is half-open: (49, 59) lies inside it, while (50, 59) and (9, 20) do not.
  view.Paint(Scene(), *layer, *dest, TRect{10, 20, 50, 60});
  EXPECT_EQ(dest->GetPixel(10, 20), tinted);
  EXPECT_EQ(dest->GetPixel(49, 59), tinted);
  EXPECT_EQ(dest->GetPixel(50, 59), 0xFF00FF00u);
  EXPECT_EQ(dest->GetPixel(9, 20), 0xFF00FF00u);
  EXPECT_EQ(layer->GetPixel(30, 30), kNormalViewTint);
  EXPECT_EQ(layer->ClipRect(), layer->BoundsRect()) << "the clip is given back";
}

TEST_F(NormalViewTest, LassoCutsTheTintAwayInsideAndDrawsTheOutline) {
  strokes[0].Kind = TInkKind::Finished;
  // The points sit on half-pixel centres. With Kind Finished, these four points leave a lasso
  // whose closing edge, from (40.5, 120.5) back to (40.5, 40.5), is not outlined.
  strokes[0].Points = {{40.5, 40.5}, {160.5, 40.5}, {160.5, 120.5}, {40.5, 120.5}};
  view.Paint(Scene(), *layer, *dest, dest->BoundsRect());
  EXPECT_EQ(Rgb(dest->GetPixel(100, 80)), 0xFFFFFFu) << "inside the lasso the screen shows untinted";
  // A layer pixel of 0 means the tint was cleared there, not just thinned.
  EXPECT_EQ(layer->GetPixel(100, 80), 0u);
  EXPECT_EQ(dest->GetPixel(10, 10), tinted);
  // The dashed outline (width 7) is dark blue somewhere along the top edge.
  bool outline = false;
  for (int32_t x = 40; x < 160; ++x) outline |= Rgb(dest->GetPixel(x, 40)) == 0x1D649Eu;
  EXPECT_TRUE(outline);
  // A lasso left open: the outline does not run along the closing edge.
  bool closing = false;
  for (int32_t y = 50; y < 110; ++y) closing |= Rgb(dest->GetPixel(40, y)) == 0x1D649Eu;
  EXPECT_FALSE(closing);
}

TEST_F(NormalViewTest, RectangleSelectionClearsExactlyTheCornerPixels) {
  strokes[0].Kind = TInkKind::Rectangle;
  strokes[0].Points = {{30.5, 25.5}, {90.5, 25.5}, {90.5, 70.5}, {30.5, 70.5}};
  // Corner centres 30.5 to 90.5 become the half-open rectangle 30 to 91, so both corner columns 30
  // and 90 are included, 61 pixels wide and 46 high.
  EXPECT_EQ(RectangleSelectionPixels(strokes[0].Points), (TRect{30, 25, 91, 71}));
  view.Paint(Scene(), *layer, *dest, dest->BoundsRect());
  EXPECT_EQ(layer->GetPixel(60, 50), 0u);
  EXPECT_EQ(layer->GetPixel(90, 70) >> 24, 255u) << "the outline covers the corner pixel";
  // Below the rectangle the layer keeps the full tint.
  EXPECT_EQ(layer->GetPixel(60, 100), kNormalViewTint);
  // The rectangle's outline is closed: its left edge is blue too.
  EXPECT_EQ(Rgb(dest->GetPixel(30, 48)) == 0x1D649Eu || Rgb(dest->GetPixel(30, 60)) == 0x1D649Eu, true);
}

TEST_F(NormalViewTest, AnnotationsAreDrawnInTheInkColourOverTheTint) {
  TInk ink;
  ink.Kind = TInkKind::Finished;
  ink.Points = {{20.5, 100.5}, {120.5, 100.5}};
  strokes.push_back(ink);
  TNormalViewScene s = Scene();
  // The pen colour 0xFFD80000 is opaque, so the stroke pixel at (70, 100) shows D80000 exactly,
  // while ten rows below only the tint shows.
  s.Pen = TAnnotationPen{6, 6, 0xFFD80000u};
  view.Paint(s, *layer, *dest, dest->BoundsRect());
  EXPECT_EQ(Rgb(dest->GetPixel(70, 100)), 0xD80000u);
  EXPECT_EQ(dest->GetPixel(70, 110), tinted);
}

TEST_F(NormalViewTest, MascotIsBlendedAtItsRectangleWithItsFade) {
  TDIB mascot(20, 30, 32);
  FillRect(mascot, mascot.BoundsRect(), 0xFF0000FFu, 256);
  TNormalViewScene s = Scene();
  s.Mascot = &mascot;
  // The mascot covers x 170 to 189 and y 60 to 89, so (175, 70) lies inside it.
  s.MascotRect = MakeSizedRect(170, 60, 20, 30);
  s.MascotAlpha = 255;
  // Blue at weight 255/256 over white: red and green come out near 255 × 1/256, which rounds to 1,
  // and blue stays 255, giving 0x0101FF.
  view.Paint(s, *layer, *dest, dest->BoundsRect());
  // Weight 255 of 256: a trace of the white screen shows through.
  EXPECT_EQ(Rgb(dest->GetPixel(175, 70)), 0x0101FFu);
  // With alpha 0 no trace of the mascot remains, and the pixel is back to the plain tint.
  s.MascotAlpha = 0;
  view.Paint(s, *layer, *dest, dest->BoundsRect());
  EXPECT_EQ(dest->GetPixel(175, 70), tinted);
}

}  // namespace
}  // namespace capyra

namespace capyra {
namespace {

// Each polygon is drawn on two identical patterned pictures, once with the facade's clear blend
// and once with ClearPolygon. Every pixel must match, and more than ten must be only partly
// cleared.
TEST(ClearPolygon, MatchesTheFacadesClearBlendPixelForPixel) {
  const struct {
    const char* what;
    TPoly q;
    TRect clip;
  } cases[] = {
      {"a slanted quadrilateral", {{10.3, 5.7}, {70.2, 12.1}, {60.9, 50.4}, {3.1, 40.8}}, {0, 0, 80, 60}},
      {"a self-crossing lasso", {{5.5, 5.5}, {70.5, 50.5}, {70.5, 5.5}, {5.5, 50.5}}, {0, 0, 80, 60}},
      {"cut by the clip", {{-10.5, -3.2}, {90.1, 20.6}, {40.4, 70.9}}, {12, 7, 51, 33}},
  };
  for (const auto& c : cases) {
    TDIB expected(80, 60, 32), got(80, 60, 32);
    for (TDIB* b : {&expected, &got}) {
      for (int32_t y = 0; y < 60; ++y) {
        // Alpha is C0 everywhere and the colour varies with x and y. x × 3 is at most 237 and y ×
        // 4 at most 236, so neither spills into the next byte.
        for (int32_t x = 0; x < 80; ++x) b->SetPixel(x, y, 0xC0000000u | ((x * 3) << 16) | ((y * 4) << 8) | 0x20u);
      }
    }
    TAgg2D facade;
    ASSERT_TRUE(facade.Attach(&expected));
    facade.ClipBox(c.clip.Left, c.clip.Top, c.clip.Right, c.clip.Bottom);
    facade.BlendMode(TAgg2D::BlendClear);
    facade.Polygon(c.q, TAgg2D::FillOnly);

    TAgg2D painter;
    ASSERT_TRUE(painter.Attach(&got));
    painter.ClipBox(c.clip.Left, c.clip.Top, c.clip.Right, c.clip.Bottom);
    // ClearPolygon receives the same clip box as the painter's, together with the clip rectangle
    // itself.
    ClearPolygon(painter, c.q, got, c.clip);
    int partial = 0;
    for (int32_t y = 0; y < 60; ++y) {
      for (int32_t x = 0; x < 80; ++x) {
        ASSERT_EQ(got.GetPixel(x, y), expected.GetPixel(x, y)) << c.what << " at " << x << "," << y;
        const uint32_t a = got.GetPixel(x, y) >> 24;
        // An alpha of neither 0 (fully cleared) nor C0 (untouched) marks an anti-aliased edge
        // pixel.
        partial += a != 0 && a != 0xC0;
      }
    }
    EXPECT_GT(partial, 10) << c.what << ": the edges were not anti-aliased";
  }
}

}  // namespace
}  // namespace capyra
