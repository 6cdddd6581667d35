#include "gfx/vector/Agg2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace capyra {
namespace {

// Fills every pixel of a 24- or 32-bit bitmap with the bytes of `color` (B, G, R, A).
void Fill(TDIB& b, uint32_t color) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, color);
}

uint8_t Byte(const TDIB& b, int x, int y, int channel) { return b.ScanLine(y)[x * b.PixelSize() + channel]; }

TPoly Rect(double l, double t, double r, double bottom) { return TPoly{{l, t}, {r, t}, {r, bottom}, {l, bottom}}; }

TEST(Agg2DAttach, RefusesWhatItCannotDrawOn) {
  TAgg2D g;
  TDIBmp empty, indexed(4, 4, 8), rgb(4, 4, 24), rgba(4, 4, 32);
  EXPECT_FALSE(g.Attach(nullptr));
  EXPECT_FALSE(g.Attach(&empty));
  EXPECT_FALSE(g.Attach(&indexed));
  EXPECT_FALSE(g.Attached());
  EXPECT_TRUE(g.Attach(&rgb));
  EXPECT_TRUE(g.Attach(&rgba));
  // A refused attach leaves the previous binding in place.
  EXPECT_FALSE(g.Attach(&indexed));
  EXPECT_TRUE(g.Attached());
}

TEST(Agg2DAttach, ResetsTheDrawingState) {
  TAgg2D g;
  TDIBmp b(8, 8, 32);
  g.LineColor(0x80112233u);
  g.FillColor(1, 2, 3, 4);
  g.LineWidth(7);
  g.BlendMode(TAgg2D::BlendClear);
  ASSERT_TRUE(g.Attach(&b));
  EXPECT_EQ(g.GetLineColor(), (TAgg2D::TColor{0, 0, 0, 255}));
  EXPECT_EQ(g.GetFillColor(), (TAgg2D::TColor{255, 255, 255, 255}));
  EXPECT_EQ(g.GetLineWidth(), 1.0);
  EXPECT_EQ(g.GetBlendMode(), TAgg2D::BlendAlpha);
}

TEST(Agg2DColors, LineColorFromValue) {
  TAgg2D g;
  g.LineColor(0xFF1D649Eu);
  EXPECT_EQ(g.GetLineColor(), (TAgg2D::TColor{0x1D, 0x64, 0x9E, 0xFF}));
  g.NoFill();
  EXPECT_EQ(g.GetFillColor(), (TAgg2D::TColor{0, 0, 0, 0}));
}

TEST(Agg2DFill, CoverageOfAKnownPolygon) {
  for (int bits : {24, 32}) {
    TDIBmp b(12, 12, bits);
    Fill(b, 0xFF000000u);
    TAgg2D g;
    ASSERT_TRUE(g.Attach(&b));
    // x from 2 to 8.5: columns 2..7 fully covered, column 8 half; rows 3..6 full.
    g.Polygon(Rect(2, 3, 8.5, 7), TAgg2D::FillOnly);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        int want = 0;
        if (y >= 3 && y < 7 && x >= 2 && x < 8) want = 255;
        if (y >= 3 && y < 7 && x == 8) want = 128;
        EXPECT_NEAR(Byte(b, x, y, 1), want, 1) << bits << " bits at " << x << "," << y;
      }
    }
    if (bits == 32) {
      EXPECT_EQ(Byte(b, 4, 4, 3), 255);
    }
  }
}

TEST(Agg2DFill, StraightColourBlendsOntoPremultipliedPixels) {
  TDIBmp b(4, 4, 32);
  Fill(b, 0);
  TAgg2D g;
  ASSERT_TRUE(g.Attach(&b));
  g.FillColor(255, 0, 0, 128);
  g.Polygon(Rect(0, 0, 4, 2), TAgg2D::FillOnly);
  // On transparent black: red moves half way, alpha = a + d - a*d = a.
  EXPECT_NEAR(Byte(b, 1, 1, 2), 128, 1);
  EXPECT_EQ(Byte(b, 1, 1, 0), 0);
  EXPECT_NEAR(Byte(b, 1, 1, 3), 128, 1);
  EXPECT_EQ(Byte(b, 1, 3, 3), 0);
  // On opaque white the result stays opaque.
  Fill(b, 0xFFFFFFFFu);
  g.Polygon(Rect(0, 0, 4, 2), TAgg2D::FillOnly);
  EXPECT_EQ(Byte(b, 1, 1, 3), 255);
  EXPECT_NEAR(Byte(b, 1, 1, 0), 127, 1);
  EXPECT_EQ(Byte(b, 1, 1, 2), 255);
}

TEST(Agg2DFill, FillRuleDecidesTheHole) {
  // Outer and inner square, both clockwise: non-zero fills the hole, even-odd does not.
  const TPointF pts[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const TPointF inner[] = {{3, 3}, {7, 3}, {7, 7}, {3, 7}};
  for (bool evenOdd : {false, true}) {
    TDIBmp b(10, 10, 24);
    Fill(b, 0);
    TAgg2D g;
    ASSERT_TRUE(g.Attach(&b));
    g.FillEvenOdd(evenOdd);
    auto& p = g.Path();
    p.remove_all();
    p.move_to(pts[0].X, pts[0].Y);
    for (int i = 1; i < 4; ++i) p.line_to(pts[i].X, pts[i].Y);
    p.close_polygon();
    p.move_to(inner[0].X, inner[0].Y);
    for (int i = 1; i < 4; ++i) p.line_to(inner[i].X, inner[i].Y);
    p.close_polygon();
    g.DrawPath(TAgg2D::FillOnly);
    EXPECT_EQ(Byte(b, 5, 5, 0), evenOdd ? 0 : 255);
    EXPECT_EQ(Byte(b, 1, 1, 0), 255);
  }
}

TEST(Agg2DBlend, ClearCutsAlphaInProportionToCoverage) {
  TDIBmp b(10, 10, 32);
  Fill(b, 0xFF000000u);
  TAgg2D g;
  ASSERT_TRUE(g.Attach(&b));
  g.BlendMode(TAgg2D::BlendClear);
  g.Polygon(Rect(2, 2, 6, 6.5), TAgg2D::FillOnly);
  for (int x = 2; x < 6; ++x) {
    for (int y = 2; y < 6; ++y) EXPECT_EQ(Byte(b, x, y, 3), 0) << x << "," << y;
    EXPECT_NEAR(Byte(b, x, 6, 3), 128, 2) << x;  // half covered
    EXPECT_EQ(Byte(b, x, 7, 3), 255);
  }
  EXPECT_EQ(Byte(b, 1, 3, 3), 255);
  // Colour channels are cut too: a white pixel half covered becomes about half white.
  Fill(b, 0xFFFFFFFFu);
  g.Polygon(Rect(0, 0, 10, 0.5), TAgg2D::FillOnly);
  EXPECT_NEAR(Byte(b, 3, 0, 0), 128, 2);
  EXPECT_NEAR(Byte(b, 3, 0, 3), 128, 2);
}

TEST(Agg2DStroke, WidthZeroAndNoFill) {
  TDIBmp b(20, 20, 24);
  Fill(b, 0);
  TAgg2D g;
  ASSERT_TRUE(g.Attach(&b));
  g.LineColor(0xFFFFFFFFu);
  g.LineWidth(0);
  g.Polygon(Rect(4, 4, 16, 16), TAgg2D::StrokeOnly);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(Byte(b, x, y, 0), 0) << x << "," << y;

  g.LineWidth(2);
  g.NoFill();
  g.Polygon(Rect(4, 4, 16, 16), TAgg2D::FillAndStroke);
  EXPECT_EQ(Byte(b, 10, 10, 0), 0);   // inside: no fill
  EXPECT_EQ(Byte(b, 10, 4, 0), 255);  // on the outline (y 3..5)
  EXPECT_EQ(Byte(b, 4, 10, 0), 255);

  // FillWithLineColor fills the shape in the line colour.
  g.LineColor(0xFF808080u);
  g.Polygon(Rect(8, 8, 12, 12), TAgg2D::FillWithLineColor);
  EXPECT_EQ(Byte(b, 10, 10, 0), 0x80);
}

TEST(Agg2DStroke, PolylineIsOpenAndRespectsCaps) {
  TDIBmp b(20, 10, 24);
  Fill(b, 0);
  TAgg2D g;
  ASSERT_TRUE(g.Attach(&b));
  g.LineColor(0xFFFFFFFFu);
  g.LineWidth(2);
  g.LineCap(TAgg2D::CapButt);
  const TPoly line{{4, 5}, {16, 5}};
  g.Polyline(line);
  EXPECT_EQ(Byte(b, 10, 4, 0), 255);
  EXPECT_EQ(Byte(b, 10, 5, 0), 255);
  EXPECT_EQ(Byte(b, 10, 6, 0), 0);
  EXPECT_EQ(Byte(b, 3, 4, 0), 0);  // butt cap ends exactly at x = 4
  EXPECT_EQ(Byte(b, 16, 4, 0), 0);
  g.LineCap(TAgg2D::CapSquare);
  g.Polyline(line);
  EXPECT_EQ(Byte(b, 3, 4, 0), 255);  // square cap reaches a half width further
  // An empty point list draws nothing and does not fail.
  g.Polyline(nullptr, 0);
  g.Polygon(TPoly{}, TAgg2D::FillAndStroke);
}

TEST(Agg2DStroke, DashedOutlineOnOffRuns) {
  struct Case {
    double start;
    const char* want;  // row 0 coverage, '#' on, '.' off
  } cases[] = {{0, "####....####....####....####...."}, {2, "##....####....####....####....##"}};
  for (const auto& c : cases) {
    TDIBmp b(32, 2, 24);
    Fill(b, 0);
    TAgg2D g;
    ASSERT_TRUE(g.Attach(&b));
    g.LineColor(0xFFFFFFFFu);
    auto& p = g.Path();
    p.remove_all();
    p.move_to(0, 1);
    p.line_to(32, 1);
    TAggDash dash(g.CurveSource());
    dash.AddDash(4, 4);
    dash.DashStart(c.start);
    TAggDash::TDashStroke stroke(dash.Converter());
    stroke.width(2);
    stroke.line_cap(agg::butt_cap);
    g.Rasterizer().reset();
    g.Rasterizer().add_path(stroke);
    g.RenderPath(false);
    std::string got;
    for (int x = 0; x < 32; ++x) got += Byte(b, x, 0, 0) > 127 ? '#' : '.';
    EXPECT_EQ(got, c.want) << "start " << c.start;
  }
}

TEST(Agg2DStroke, DashPairsBeyondSixteenAreIgnored) {
  TAgg2D g;
  TDIBmp b(40, 2, 24);
  Fill(b, 0);
  ASSERT_TRUE(g.Attach(&b));
  g.LineColor(0xFFFFFFFFu);
  auto& p = g.Path();
  p.remove_all();
  p.move_to(0, 1);
  p.line_to(40, 1);
  TAggDash dash(g.CurveSource());
  for (int i = 0; i < 16; ++i) dash.AddDash(1, 1);
  dash.AddDash(30, 1);  // would turn the tail into one long dash
  TAggDash::TDashStroke stroke(dash.Converter());
  stroke.width(2);
  stroke.line_cap(agg::butt_cap);
  g.Rasterizer().reset();
  g.Rasterizer().add_path(stroke);
  g.RenderPath(false);
  for (int x = 32; x < 40; ++x) EXPECT_EQ(Byte(b, x, 0, 0) > 127, x % 2 == 0) << x;
}

TEST(Agg2DClip, ClipBoxLimitsDrawing) {
  TDIBmp b(10, 10, 32);
  Fill(b, 0);
  TAgg2D g;
  ASSERT_TRUE(g.Attach(&b));
  // The rasteriser clips the geometry at 2.0 and 5.0, so pixels 2..4 are covered.
  g.ClipBox(2, 2, 5, 5);
  g.Polygon(Rect(0, 0, 10, 10), TAgg2D::FillOnly);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(Byte(b, x, y, 3), (x >= 2 && x < 5 && y >= 2 && y < 5) ? 255 : 0) << x << "," << y;
  // The renderers clip to the truncated corners, both inclusive: a box of 2.5..4.5
  // still lets the rasteriser's partial coverage of pixel 4 through but nothing past it.
  Fill(b, 0);
  g.ClipBox(2.5, 2.5, 4.5, 4.5);
  g.Polygon(Rect(0, 0, 10, 10), TAgg2D::FillOnly);
  EXPECT_EQ(Byte(b, 1, 3, 3), 0);
  EXPECT_NEAR(Byte(b, 2, 3, 3), 128, 2);
  EXPECT_EQ(Byte(b, 3, 3, 3), 255);
  EXPECT_NEAR(Byte(b, 4, 3, 3), 128, 2);
  EXPECT_EQ(Byte(b, 5, 3, 3), 0);
  // Shapes far outside the bitmap are clipped, never written.
  ASSERT_TRUE(g.Attach(&b));
  g.Polygon(Rect(-1e6, -1e6, 1e6, 1e6), TAgg2D::FillOnly);
  EXPECT_EQ(Byte(b, 9, 9, 3), 255);
}

// Counts pixels whose green byte changed from the background.
int Inked(const TDIB& b) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += Byte(b, x, y, 1) != 0;
  return n;
}

class Agg2DText : public ::testing::TestWithParam<int> {};

TEST_P(Agg2DText, WidthGrowsWithSizeAndMatchesAdvance) {
  TAgg2D g;
  TDIBmp b(400, 80, 32);
  Fill(b, 0);
  ASSERT_TRUE(g.Attach(&b));
  const std::u16string s = u"AVATAR Way To";
  double last = 0;
  for (double h : {10.0, 14.0, 20.0, 32.0}) {
    ASSERT_TRUE(g.Font("DejaVu Sans", h, false, false, GetParam()));
    const double w = g.TextWidth(s);
    EXPECT_GT(w, last) << h;
    last = w;
    const TPointF end = g.Text(5, 60, s);
    EXPECT_NEAR(end.X - 5, w, 1e-9) << h;
    EXPECT_NEAR(end.Y, 60, 1e-9);
  }
  EXPECT_GT(Inked(b), 100);
}

TEST_P(Agg2DText, KerningIsCountedOnce) {
  TAgg2D g;
  ASSERT_TRUE(g.Font("DejaVu Sans", 40, false, false, GetParam()));
  // Kerned pairs are narrower than the sum of their parts in this face.
  const double pair = g.TextWidth(u"AV");
  const double parts = g.TextWidth(u"A") + g.TextWidth(u"V");
  EXPECT_LT(pair, parts);
}

TEST_P(Agg2DText, CharactersAbove255DrawTheirOwnGlyphs) {
  TAgg2D g;
  TDIBmp b(60, 40, 32);
  Fill(b, 0);
  ASSERT_TRUE(g.Attach(&b));
  ASSERT_TRUE(g.Font("DejaVu Sans", 24, false, false, GetParam()));
  g.Text(5, 30, u"\u0416");  // Cyrillic Zhe
  const int zhe = Inked(b);
  EXPECT_GT(zhe, 20);
  EXPECT_GT(g.TextWidth(u"\u0416"), 10);
  // A private-use character has no glyph: it is skipped and does not advance.
  EXPECT_EQ(g.TextWidth(u"\uE000"), 0.0);
  EXPECT_EQ(g.TextWidth(u"a\uE000b"), g.TextWidth(u"ab"));
}

TEST_P(Agg2DText, AlignmentMovesTheText) {
  TAgg2D g;
  TDIBmp b(200, 100, 32);
  ASSERT_TRUE(g.Font("DejaVu Sans", 20, false, false, GetParam()));
  struct Case {
    int ax, ay;
  } cases[] = {{TAgg2D::AlignLeft, TAgg2D::AlignBottom},
               {TAgg2D::AlignRight, TAgg2D::AlignTop},
               {TAgg2D::AlignCenter, TAgg2D::AlignCenter}};
  for (const auto& c : cases) {
    Fill(b, 0);
    ASSERT_TRUE(g.Attach(&b));
    g.TextAlignment(c.ax, c.ay);
    g.Text(100, 50, u"HHH");
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        if (Byte(b, x, y, 3) > 128) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0);
    const double w = g.TextWidth(u"HHH");
    if (c.ax == TAgg2D::AlignLeft) {
      EXPECT_NEAR(minX, 100, 4);
    }
    if (c.ax == TAgg2D::AlignRight) {
      EXPECT_NEAR(maxX, 100, 4);
    }
    if (c.ax == TAgg2D::AlignCenter) {
      EXPECT_NEAR((minX + maxX) / 2.0, 100, 3);
    }
    EXPECT_NEAR(maxX - minX, w, 6);
    if (c.ay == TAgg2D::AlignBottom) {
      EXPECT_NEAR(maxY, 49, 1);  // baseline at 50
    }
    if (c.ay == TAgg2D::AlignTop) {
      EXPECT_NEAR(minY, 50, 1);
    }
    if (c.ay == TAgg2D::AlignCenter) {
      EXPECT_NEAR((minY + maxY) / 2.0, 50, 1.5);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Caches, Agg2DText, ::testing::Values(int(TAgg2D::VectorFontCache), int(TAgg2D::RasterFontCache)));

TEST(Agg2DFont, MissingFaceIsSubstituted) {
  TAgg2D g;
  EXPECT_TRUE(g.Font("Segoe UI", 16));
  EXPECT_GT(g.TextWidth(u"Hello"), 20);
  EXPECT_TRUE(g.Font("Arial", 16, true, true));
  EXPECT_FALSE(g.Font("Arial", 0));
  EXPECT_EQ(g.TextWidth(u"Hello"), 0.0);
}

TEST(Agg2DFont, BoldIsWider) {
  TAgg2D g;
  ASSERT_TRUE(g.Font("DejaVu Sans", 20));
  const double regular = g.TextWidth(u"Capybara");
  ASSERT_TRUE(g.Font("DejaVu Sans", 20, true));
  EXPECT_GT(g.TextWidth(u"Capybara"), regular);
}

TEST(Agg2DText24, DrawsOnRgbTargets) {
  TAgg2D g;
  TDIBmp b(80, 30, 24);
  Fill(b, 0);
  ASSERT_TRUE(g.Attach(&b));
  ASSERT_TRUE(g.Font("Liberation Sans", 18, false, false, TAgg2D::RasterFontCache));
  g.FillColor(0, 255, 0);
  g.Text(2, 22, u"Caption");
  EXPECT_GT(Inked(b), 50);
}

}  // namespace
}  // namespace capyra

namespace capyra {
namespace {

TEST(Agg2DTextAngle, RotatedTextTurnsAboutTheStartPoint) {
  TAgg2D g;
  TDIBmp b(200, 200, 32);
  const double angle = 0.5;
  for (int cache : {int(TAgg2D::VectorFontCache), int(TAgg2D::RasterFontCache)}) {
    Fill(b, 0);
    ASSERT_TRUE(g.Attach(&b));
    ASSERT_TRUE(g.Font("DejaVu Sans", 20, false, false, cache, angle));
    const TPointF end = g.Text(40, 40, u"HHHHHH");
    const double w = g.TextWidth(u"HHHHHH");
    // The pen travels along the turned baseline (downwards to the right in a y-down bitmap).
    EXPECT_GT(end.Y, 40 + 0.3 * w) << cache;
    EXPECT_NEAR(std::hypot(end.X - 40, end.Y - 40), w, 0.05 * w) << cache;
    // The ink lies along that line: the last glyph is far lower than the first.
    int firstRow = -1, lastRow = -1;
    for (int y = 0; y < 200 && firstRow < 0; ++y)
      for (int x = 0; x < 200; ++x)
        if (Byte(b, x, y, 3) > 128) {
          firstRow = y;
          break;
        }
    for (int y = 199; y >= 0 && lastRow < 0; --y)
      for (int x = 0; x < 200; ++x)
        if (Byte(b, x, y, 3) > 128) {
          lastRow = y;
          break;
        }
    EXPECT_GT(lastRow - firstRow, 45) << cache;
  }
}

TEST(Agg2DTextHints, HintingIsAppliedToFontsChosenAfterwards) {
  TAgg2D g;
  EXPECT_TRUE(g.GetTextHints());
  ASSERT_TRUE(g.Font("DejaVu Sans", 11.3));
  const double hinted = g.TextWidth(u"Illuminating");
  g.TextHints(false);
  EXPECT_EQ(g.TextWidth(u"Illuminating"), hinted);  // not until the next Font
  ASSERT_TRUE(g.Font("DejaVu Sans", 11.3));
  EXPECT_NE(g.TextWidth(u"Illuminating"), hinted);
}

}  // namespace
}  // namespace capyra
