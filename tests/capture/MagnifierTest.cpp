#include "capture/Magnifier.h"

#include <gtest/gtest.h>

#include "capture/OverlayPaint.h"
#include "gfx/ops/PixelOps.h"
#include "text/QuickFontPresets.h"

namespace capyra {
namespace {

// Records what the readout asked to draw.
class TRecordingText : public TOverlayText {
 public:
  struct TCall {
    TRect Box;
    std::string Text;
    int32_t Height;
    uint32_t Color;
  };
  void Draw(TDIB&, const TRect& box, std::string_view text, int32_t height, uint32_t color) override {
    calls.push_back(TCall{box, std::string(text), height, color});
  }
  std::vector<TCall> calls;
};

TEST(MagnifierPlan, FilterAndGridFollowTheZoom) {
  constexpr TMagnifierFilter kNearest = TMagnifierFilter::Nearest, kLinear = TMagnifierFilter::Linear,
                             kCubic = TMagnifierFilter::Cubic;
  const struct {
    double zoom;
    TMagnifierFilter filter;
    TMagnifierFilter used;
    bool grid;
    double strength;
  } cases[] = {
      {1.0, kNearest, kNearest, false, 0},  {1.5, kNearest, kLinear, false, 0},
      {1.95, kNearest, kNearest, false, 0}, {3.0, kNearest, kNearest, false, 0},
      {3.5, kNearest, kNearest, true, 0},   {4.75, kNearest, kNearest, true, 16},
      {6.0, kNearest, kNearest, true, 32},  {32.0, kNearest, kNearest, true, 32},
      {8.0, kCubic, kCubic, false, 0},      {1.5, kCubic, kCubic, false, 0},
  };
  for (const auto& c : cases) {
    const TMagnifierPlan p = PlanMagnifier(c.zoom, c.filter);
    EXPECT_EQ(p.Filter, c.used) << c.zoom << " filter " << InterpolationOf(c.filter);
    EXPECT_EQ(p.Grid, c.grid) << c.zoom << " filter " << InterpolationOf(c.filter);
    EXPECT_DOUBLE_EQ(p.GridStrength, c.strength) << c.zoom;
  }
}

TEST(ReadoutBox, SitsRightBelowTheSampleUnlessAnEdgeIsNear) {
  const int32_t w = 1920, h = 1080;
  const struct {
    TRect v;
    TRect box;
  } cases[] = {
      {{100, 100, 108, 108}, {135, 120, 309, 236}},      // right of and below
      {{1800, 100, 1808, 108}, {1614, 120, 1788, 236}},  // near the right edge: to the left
      {{100, 1000, 108, 1008}, {135, 872, 309, 988}},    // near the bottom: above
      {{1800, 1000, 1808, 1008}, {1614, 872, 1788, 988}},  // near both: above and to the left
  };
  for (const auto& c : cases) EXPECT_EQ(ReadoutBox(c.v, w, h), c.box) << c.v.Left << "," << c.v.Top;
  // The box may reach to 2 pixels from the right edge, not further.
  EXPECT_EQ(ReadoutBox(TRect{1717, 100, 1717, 100}, w, h).Right, 1918);
  EXPECT_EQ(ReadoutBox(TRect{1718, 100, 1718, 100}, w, h).Right, 1718 - 12);
}

TEST(ReadoutLines, WhitePixelAndAnAreaSample) {
  const std::vector<TReadoutLine> white = ReadoutLines(TRect{5, 7, 6, 8}, false, 0xFFFFFFu);
  const std::vector<TReadoutLine> expectedWhite = {
      {0, 9, "x 5", 15},          {80, 9, "y 7", 15},           {0, 29, "Ctrl to select", 12},
      {0, 59, "Color FFFFFF", 15}, {0, 79, "RGB 255 255 255", 13}, {0, 94, "HLS 0 100% 0%", 13},
  };
  EXPECT_EQ(white, expectedWhite);

  // Corners (10, 20) and (12, 23); red 200, green 5, blue 0 in platform order.
  const TRect rs = NormalizedSample(TSampleCorners{12, 23, 10, 20});
  const std::vector<TReadoutLine> area = ReadoutLines(rs, true, 0x0005C8u);
  ASSERT_EQ(area.size(), 7u);
  EXPECT_EQ(area[0].Text, "x 10");
  EXPECT_EQ(area[1].Text, "y 20");
  EXPECT_EQ(area[2], (TReadoutLine{0, 29, "w 3", 15}));
  EXPECT_EQ(area[3], (TReadoutLine{80, 29, "h 4", 15}));
  EXPECT_EQ(area[4].Text, "Sel color 0005C8");
  EXPECT_EQ(area[5].Text, "RGB 200   5   0");
  EXPECT_EQ(area[6].Text, "HLS 2 39% 100%");
}

class MagnifierPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frozen = std::make_unique<TDIB>(64, 48, 24);
    // A checkerboard of two colours, one per picture pixel.
    for (int32_t y = 0; y < 48; ++y) {
      for (int32_t x = 0; x < 64; ++x) frozen->SetPixel(x, y, (x + y) % 2 ? 0xFFC0C0C0u : 0xFF404040u);
    }
    view = std::make_unique<TDIB>(320, 240, 24);
  }
  std::unique_ptr<TDIB> frozen, view;
  TRecordingText text;
};

TEST_F(MagnifierPaintTest, EnlargesWithNearestNeighbourAndDarkensTheGridLines) {
  TMagnifierScene scene{frozen.get(), TViewMapping{8, TPointF{16, 8}}, TMagnifierFilter::Nearest, TSampleCorners{}, 0, 0};
  PaintMagnifier(scene, *view, text);
  // Picture pixel (3, 2) covers view (8, 8)..(15, 15); its first row and column carry
  // the grid, its inside is the picture's own colour.
  EXPECT_EQ(view->GetPixel(12, 12) & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(view->GetPixel(12 + 8, 12) & 0xFFFFFF, 0x404040u);
  // Strength 32 at zoom 8; at t = 0 columns darken by round(0.8 × 32) = 26, rows by
  // round((0.55 sin(π/4) + 0.8) × 32) = 38, crossings by both.
  EXPECT_EQ(view->GetPixel(8, 12) & 0xFF, 0xC0u - 26);
  EXPECT_EQ(view->GetPixel(12, 8) & 0xFF, 0xC0u - 38);
  EXPECT_EQ(view->GetPixel(8, 8) & 0xFF, 0xC0u - 26 - 38);
  EXPECT_TRUE(text.calls.empty()) << "no readout without a sample";
}

TEST_F(MagnifierPaintTest, NoGridBelowZoomThreeAndAHalfAndBackgroundOutsideThePicture) {
  TMagnifierScene scene{frozen.get(), TViewMapping{3, TPointF{-20, 0}}, TMagnifierFilter::Nearest, TSampleCorners{}, 0, 0};
  PaintMagnifier(scene, *view, text);
  EXPECT_EQ(view->GetPixel(5, 5) & 0xFFFFFF, 0x181818u);  // left of the picture
  for (int32_t x = 20; x < 40; ++x) {
    const uint32_t expected = frozen->GetPixel((x - 20) / 3, 1) & 0xFFFFFF;
    EXPECT_EQ(view->GetPixel(x, 4) & 0xFFFFFF, expected) << x;
  }
}

TEST_F(MagnifierPaintTest, ReadoutTextLinesArePlacedInTheBoxBesideTheSample) {
  TMagnifierScene scene{frozen.get(), TViewMapping{4, TPointF{0, 0}}, TMagnifierFilter::Nearest, TSampleCorners{5, 6, 5, 6}, 0xFFFFFFu, 0};
  PaintMagnifier(scene, *view, text);
  // The sample's view rectangle is (20, 24, 24, 28); the box (51, 40, 225, 156).
  ASSERT_EQ(text.calls.size(), 6u);
  EXPECT_EQ(text.calls[0].Box, (TRect{64, 49, 225, 156}));
  EXPECT_EQ(text.calls[0].Text, "x 5");
  EXPECT_EQ(text.calls[1].Box, (TRect{144, 49, 305, 156}));
  EXPECT_EQ(text.calls[2].Height, 12);
  EXPECT_EQ(text.calls[5].Box, (TRect{64, 134, 225, 156}));
  for (const auto& c : text.calls) EXPECT_EQ(c.Color, 0xFFFFFFFFu);
  // The colour bar left of the box is the sample's colour.
  EXPECT_EQ(view->GetPixel(40, 100) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(MagnifierPaintTest, ReadoutTextDrawsInsideItsBoxOnly) {
  InitQuickFonts("/nonexistent/");  // the system's fonts only
  TQuickOverlayText real;
  FillRect(*view, view->BoundsRect(), 0xFF000000u, 256);
  const TRect box{10, 10, 60, 40};
  real.Draw(*view, box, "Color 0000FF", 15, 0xFFFFFFFFu);
  int inside = 0, outside = 0;
  for (int32_t y = 0; y < view->Height(); ++y) {
    for (int32_t x = 0; x < view->Width(); ++x) {
      if ((view->GetPixel(x, y) & 0xFFFFFF) == 0) continue;
      (box.Contains(x, y) ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, 40) << "no glyphs drawn";
  EXPECT_EQ(outside, 0);
}

// Each text line's box runs from its own top to the readout box's bottom, so the lines
// overlap; drawing one must leave what the others and the frosted shade put there. White
// text can only brighten the shaded box, and only where its glyphs are.
TEST_F(MagnifierPaintTest, ReadoutBoxIsShadedBehindEveryLineOfText) {
  InitQuickFonts("/nonexistent/");  // the system's fonts only
  // Light, where white text would vanish; a dark corner, so that a stale copy shows.
  FillRect(*frozen, frozen->BoundsRect(), 0xFFF0F0F0u, 256);
  FillRect(*frozen, TRect{0, 0, 4, 4}, 0xFF000000u, 256);
  TMagnifierScene scene{frozen.get(), TViewMapping{4, TPointF{0, 0}}, TMagnifierFilter::Nearest, TSampleCorners{5, 6, 5, 6}, 0xF0F0F0u, 0};
  TQuickOverlayText real;
  // An earlier frame with the sample elsewhere: the text drawer keeps its own scratch
  // memory from one frame to the next.
  TMagnifierScene earlier = scene;
  earlier.Sample = TSampleCorners{9, 14, 9, 14};
  PaintMagnifier(earlier, *view, real);
  PaintMagnifier(scene, *view, text);
  TDIB shadeOnly(view->Width(), view->Height(), 24);
  CopyTo(*view, shadeOnly, 0, 0, view->BoundsRect());
  PaintMagnifier(scene, *view, real);
  const TRect box{51, 40, 225, 156};
  int differing = 0;
  for (int32_t y = box.Top + 1; y < box.Bottom - 1; ++y) {
    for (int32_t x = box.Left + 1; x < box.Right - 1; ++x) {
      const int shade = static_cast<int>((shadeOnly.GetPixel(x, y) >> 8) & 0xFF);
      const int shown = static_cast<int>((view->GetPixel(x, y) >> 8) & 0xFF);
      ASSERT_LT(shade, 200) << "the box is not shaded at (" << x << ", " << y << ")";
      ASSERT_GE(shown, shade) << "(" << x << ", " << y << ")";
      if (shown != shade) ++differing;
    }
  }
  EXPECT_GT(differing, 200) << "the readout's text is missing";
  EXPECT_LT(differing, box.Width() * box.Height() / 4) << "more than the glyphs changed";
}

TEST(BeginOverlayPaint, WholeZoomsPaintOnWholePixels) {
  const struct {
    double shownZoom;
    TPointF shownOffset;
    bool zoomMode;
    double zoom;
    TPointF offset;
    bool magnified;
  } cases[] = {
      {1.0, {0, 0}, false, 1.0, {0, 0}, false},
      {1.0, {0, 0}, true, 1.0, {0, 0}, true},
      {2.0000000001, {10.4, 10.6}, false, 2.0, {10, 11}, true},
      {2.5, {10.4, 10.6}, false, 2.5, {10.4, 10.6}, true},
      {1.0000001, {3.5, 0}, false, 1.0, {4, 0}, false},
  };
  for (const auto& c : cases) {
    TOverlayState s;
    s.ZoomMode = c.zoomMode;
    s.ShownZoom = c.shownZoom;
    s.ShownOffset = c.shownOffset;
    EXPECT_EQ(BeginOverlayPaint(s), c.magnified) << c.shownZoom;
    EXPECT_EQ(s.Paint.Zoom, c.zoom);
    EXPECT_EQ(s.Paint.Offset, c.offset) << c.shownZoom;
  }
}

}  // namespace
}  // namespace capyra
