// Drawing: coverage compared with FreeType's own rendering blended through the T1/T2 model,
// weights, greyscale alpha, and no byte written outside the clip rectangle.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>

#include "tests/text/TextTestSupport.h"

namespace capyra::text_test {
namespace {

// FreeType's rendering of one glyph at WidthPx x HeightPx pixels per em, unhinted.
struct TReferenceGlyph {
  // Left and Top are FreeType's bitmap_left and bitmap_top: the coverage's offset right of the pen
  // and above the baseline.
  int32_t Left = 0, Top = 0, Width = 0, Rows = 0;
  std::vector<uint8_t> Coverage;
  // Returns 0 outside the glyph, so the full-bitmap comparisons treat everything beyond it as
  // uncovered.
  uint8_t At(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Rows) return 0;
    return Coverage[static_cast<size_t>(y) * Width + x];
  }
};

// Uses its own library and face on each call, independent of the code under test. Hinting,
// embedded bitmaps and the autohinter are off so the outline is rasterised as drawn. Any failure
// leaves g empty with Width 0, which callers catch through ASSERT_GT. A width three times the
// height gives one column per sub-pixel.
TReferenceGlyph RenderWithFreeType(const std::string& file, uint32_t code, FT_UInt widthPx, FT_UInt heightPx) {
  TReferenceGlyph g;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return g;
  if (FT_New_Face(lib, file.c_str(), 0, &face) == 0 && FT_Set_Pixel_Sizes(face, widthPx, heightPx) == 0 &&
      FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT) == 0 &&
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_Bitmap& b = face->glyph->bitmap;
    g.Left = face->glyph->bitmap_left;
    g.Top = face->glyph->bitmap_top;
    g.Width = static_cast<int32_t>(b.width);
    g.Rows = static_cast<int32_t>(b.rows);
    g.Coverage.resize(static_cast<size_t>(g.Width) * g.Rows);
    for (int32_t y = 0; y < g.Rows; ++y) {
      // Rows are copied one by one because the bitmap's pitch may be wider than its width.
      std::memcpy(&g.Coverage[static_cast<size_t>(y) * g.Width], b.buffer + y * b.pitch, static_cast<size_t>(g.Width));
    }
  }
  // The face is released before the library that owns it.
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return g;
}

// The blend model: to linear light, towards the colour by coverage x weight, back.
uint8_t ModelBlend(uint8_t dst, uint8_t color, int32_t coverage, int32_t alpha) {
  const auto& t = GammaTables();
  const double lin = t.T1[dst];
  // Alpha is clamped to 0..272 and weighted through T1 too. Alpha 255 weighs T1[255] / 4095 = 1,
  // while 256 and 272 weigh at least that, with 272 above 1 because T1[272] > 4095.
  const double weight = t.T1[std::clamp(alpha, 0, 272)] / 4095.0;
  // Moves the linear destination toward the linear colour by coverage / 255 times the weight.
  // Coverage 0 leaves T1[dst], which T2 maps back to dst exactly.
  const double moved = lin + (t.T1[color] - lin) * coverage / 255.0 * weight;
  // A weight above 1 can overshoot past 0 or 4095, but T2 accepts indices from -682 to 4095 + 682,
  // and those ends map to T2[0] and 255.
  return t.T2()[static_cast<int32_t>(std::lround(moved))];
}

class TextDrawTest : public TextTest {};

// Curves are flattened to within a sixth of a pixel before rasterising, so coverage along
// curved edges may differ from FreeType's exact curves by this much (of 255).
constexpr int32_t kCoverageTolerance = 20;

struct TReferenceCase {
  char32_t code;
  float height;
  bool greyscale;
  bool bgr;
  double gamma;
  uint8_t background;
  uint32_t color;
};

// Unfiltered, unhinted glyphs drawn at a whole-pixel position match FreeType's coverage
// blended through the model, byte for byte within a small tolerance (two rasterisers).
TEST_F(TextDrawTest, GlyphsMatchFreeTypeCoverageThroughTheGammaModel) {
  // The cases cover greyscale and sub-pixel drawing, RGB and BGR order, gammas from 1.0 to 2.2,
  // and light, dark and mid backgrounds with dark, light and tinted colours.
  const TReferenceCase cases[] = {
      {U'A', 24, true, false, 1.4, 255, 0xFF000000}, {U'g', 13, true, false, 1.4, 255, 0xFF000000},
      {U'@', 30, true, false, 2.2, 40, 0xFFFFFFFF},  {U'W', 18, false, false, 1.4, 255, 0xFF000000},
      {U'e', 15, false, true, 1.8, 0, 0xFFFFC080},   {U'&', 20, false, false, 1.0, 128, 0xFF2040FF},
  };
  for (const TReferenceCase& c : cases) {
    // Also rebuilds the tables that ModelBlend reads, so the expectation uses the same gamma as
    // the drawing.
    UseSmoothing(c.greyscale, c.bgr, c.gamma);
    auto f = FontOn(kSans, c.height);
    // With no filter and no hinting, the drawn coverage is plain rasterisation, comparable with
    // FreeType's unhinted rendering.
    f->SetFilter(QFF_None);
    f->SetHinting(QFH_None);
    const int32_t penX = 10, baseline = 40;
    TGuardedBitmap b(80, 60, c.background);
    TQuickTextRect r = b.Rect(penX, baseline, 80, 60);
    const std::u16string text(1, static_cast<char16_t>(c.code));
    // QT_PlainAmpersand draws '&' as a glyph instead of taking it as an accelerator mark.
    DrawQuickText(&b.Bitmap, *f, text, 256, c.color, QT_VertBaseline | QT_PlainAmpersand, r);
    ASSERT_TRUE(b.GuardsIntact());

    // Splits the ARGB colour into bytes in pixel memory order, blue first, to match Pixel(x,
    // y)[i]: 0xFF2040FF gives blue FF, green 40, red 20 and alpha FF.
    const uint8_t colorBytes[4] = {static_cast<uint8_t>(c.color), static_cast<uint8_t>(c.color >> 8),
                                   static_cast<uint8_t>(c.color >> 16), static_cast<uint8_t>(c.color >> 24)};
    const auto h = static_cast<FT_UInt>(c.height);
    // Greyscale: whole pixels; LCD: one column per sub-pixel, three per pixel.
    const TReferenceGlyph ref = RenderWithFreeType(kSans, c.code, c.greyscale ? h : 3 * h, h);
    ASSERT_GT(ref.Width, 0);
    int32_t outside = 0;
    int64_t total = 0, inked = 0;
    for (int32_t y = 0; y < 60; ++y) {
      for (int32_t x = 0; x < 80; ++x) {
        // Reference row 0 lands on bitmap row baseline - Top + 1. With Top 17 it lands on row 24,
        // and the last row above the baseline (16) lands on row 40.
        const int32_t gy = y - (baseline - ref.Top + 1);
        int32_t cov[4];
        if (c.greyscale) {
          cov[0] = cov[1] = cov[2] = cov[3] = ref.At(x - penX - ref.Left, gy);
        } else {
          // Each pixel reads three reference columns starting at 3 * (x - penX) - Left; x 12 with
          // Left 1 reads columns 5, 6 and 7.
          const int32_t sx = 3 * (x - penX) - ref.Left;
          const int32_t left = ref.At(sx, gy), mid = ref.At(sx + 1, gy), right = ref.At(sx + 2, gy);
          // In RGB order the leftmost sub-pixel is red, so the blue byte takes the right column;
          // BGR swaps them.
          cov[0] = c.bgr ? left : right;
          cov[1] = mid;
          cov[2] = c.bgr ? right : left;
          // -1 marks the alpha byte, which must keep the background value.
          cov[3] = -1;  // sub-pixel drawing leaves alpha alone
        }
        for (int i = 0; i < 4; ++i) {
          const uint8_t got = b.Pixel(x, y)[i];
          if (cov[i] < 0) {
            EXPECT_EQ(got, c.background);
            continue;
          }
          // Coverage off by the tolerance either way bounds the allowed result. min and max are
          // needed because lo exceeds hi when the colour is darker than the background, and one
          // more unit of rounding is allowed on each side.
          const uint8_t expect = ModelBlend(c.background, colorBytes[i], cov[i], 256);
          const uint8_t lo = ModelBlend(c.background, colorBytes[i], std::max(0, cov[i] - kCoverageTolerance), 256);
          const uint8_t hi = ModelBlend(c.background, colorBytes[i], std::min(255, cov[i] + kCoverageTolerance), 256);
          if (got + 1 < std::min(lo, hi) || got > std::max(lo, hi) + 1) ++outside;
          // total sums the absolute error for the mean check; inked counts the channels the model
          // expects to change.
          total += std::abs(got - expect);
          inked += expect != c.background;
        }
      }
    }
    // At least 20 changed channels are required so that a missing or misplaced glyph cannot pass,
    // and the mean error per inked channel must stay under 4.
    EXPECT_GT(inked, 20) << char(c.code);
    EXPECT_EQ(outside, 0) << char(c.code) << " h " << c.height;
    EXPECT_LT(static_cast<double>(total) / inked, 4.0) << char(c.code) << " h " << c.height;
  }
}

// QT_Greyscale forces greyscale output even though smoothing is set to sub-pixel. On a transparent
// bitmap the alpha byte carries the coverage weighted by T1[256] and taken back through T2. Black
// ink leaves the blue byte at 0.
TEST_F(TextDrawTest, GreyscaleOnTransparentGivesAlphaOfTheCoverage) {
  UseSmoothing(false);
  auto f = FontOn(kSans, 20);
  f->SetFilter(QFF_None);
  f->SetHinting(QFH_None);
  TGuardedBitmap b(60, 40, 0);
  TQuickTextRect r = b.Rect(5, 30, 60, 40);
  DrawQuickText(&b.Bitmap, *f, u"o", 256, 0xFF000000, QT_VertBaseline | QT_Greyscale, r);
  const TReferenceGlyph ref = RenderWithFreeType(kSans, 'o', 20, 20);
  int32_t outside = 0, covered = 0;
  auto alphaOf = [](int32_t cov) {
    const auto& t = GammaTables();
    // Reduces to T2[cov / 255 * T1[256]]. Full coverage 255 reaches at least T1[255] = 4095, which
    // T2 maps to 255.
    return t.T2()[static_cast<int32_t>(std::lround(4095.0 * cov / 255.0 * t.T1[256] / 4095.0))];
  };
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 60; ++x) {
      const int32_t cov = ref.At(x - 5 - ref.Left, y - (30 - ref.Top + 1));
      const int32_t lo = alphaOf(std::max(0, cov - kCoverageTolerance));
      const int32_t hi = alphaOf(std::min(255, cov + kCoverageTolerance));
      const int32_t got = b.Pixel(x, y)[3];
      outside += got + 1 < lo || got > hi + 1;
      // Counts strongly covered pixels to show the glyph landed inside the bitmap.
      covered += cov > 128;
      EXPECT_EQ(b.Pixel(x, y)[0], 0);
    }
  }
  EXPECT_GT(covered, 10);
  EXPECT_EQ(outside, 0);
}

// Alpha 0 and negative alphas leave the 100x30 bitmap at 100 * 30 * 4 * 30 = 360,000. Any alpha
// above 272 draws byte for byte like 272, which inks more than 256.
TEST_F(TextDrawTest, AlphaZeroDrawsNothingAndAlphaAbove272WeighsLike272) {
  auto f = FontOn(kSans, 16);
  auto draw = [&](int32_t alpha) {
    auto b = std::make_unique<TGuardedBitmap>(100, 30, 30);
    TQuickTextRect r = b->Rect(0, 0, 100, 30);
    DrawQuickText(&b->Bitmap, *f, u"Weight", alpha, 0xFF909090, 0, r);
    return b;
  };
  const int64_t blank = int64_t{100} * 30 * 4 * 30;
  EXPECT_EQ(draw(0)->InkSum(), blank);
  EXPECT_EQ(draw(-5)->InkSum(), blank);
  auto a272 = draw(272), a300 = draw(300), a256 = draw(256);
  EXPECT_EQ(std::memcmp(a272->Bitmap.PixelArray(), a300->Bitmap.PixelArray(), static_cast<size_t>(a272->Bitmap.ImageSize())), 0);
  EXPECT_GT(a272->InkSum(), a256->InkSum());
  EXPECT_GT(a256->InkSum(), blank);
}

// A colour drawn often gets ready-made blend tables; what it draws must not change.
TEST_F(TextDrawTest, OftenUsedColoursDrawAsBefore) {
  // Each mode draws the same text 102 times; the 100 draws in between make the colour frequent,
  // and the last result must equal the first.
  for (bool greyscale : {false, true}) {
    UseSmoothing(greyscale, false, 1.7);
    auto f = FontOn(kSans, 24);
    auto draw = [&] {
      auto b = std::make_unique<TGuardedBitmap>(120, 40, 200);
      TQuickTextRect r = b->Rect(3, 2, 120, 40);
      DrawQuickText(&b->Bitmap, *f, u"Hot colour", 230, 0xFF3366CC, 0, r);
      return b;
    };
    auto first = draw();
    for (int i = 0; i < 100; ++i) draw();
    auto later = draw();
    EXPECT_EQ(std::memcmp(first->Bitmap.PixelArray(), later->Bitmap.PixelArray(),
                          static_cast<size_t>(first->Bitmap.ImageSize())), 0)
        << (greyscale ? "greyscale" : "sub-pixel");
  }
}

// The call's colour is pure red, yet no red appears while blue exceeds 200. So the escape's colour
// replaces the call colour for the 'I' that follows.
TEST_F(TextDrawTest, ColourEscapesUseTheColourCube) {
  UseSmoothing(true);
  auto f = FontOn(kSans, 30);
  f->SetFilter(QFF_None);
  TGuardedBitmap b(60, 40, 0);
  TQuickTextRect r = b.Rect(2, 0, 60, 40);
  // Index 5 * 36: red 0, green and blue 255 - 0 = full: cyan-free white minus red.
  DrawQuickText(&b.Bitmap, *f, u"\uE4B4I", 256, 0xFFFF0000, 0, r);
  int32_t maxRed = 0, maxBlue = 0;
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 60; ++x) {
      // Byte 2 is red and byte 0 is blue in pixel memory.
      maxRed = std::max<int32_t>(maxRed, b.Pixel(x, y)[2]);
      maxBlue = std::max<int32_t>(maxBlue, b.Pixel(x, y)[0]);
    }
  }
  EXPECT_EQ(maxRed, 0);
  EXPECT_GT(maxBlue, 200);
}

// The rectangle's top, row 20, is the last row above the baseline, so only rows 21 to 39 are
// summed. The green byte measures black ink on white. "&m" underlines the m, "&&" is a literal
// ampersand with no underline, and plain "mm" has no descenders.
TEST_F(TextDrawTest, AcceleratorUnderlineIsDrawnBelowTheBaseline) {
  auto f = FontOn(kSans, 20);
  auto inkBelow = [&](std::u16string_view text) {
    TGuardedBitmap b(80, 40, 255);
    TQuickTextRect r = b.Rect(2, 20, 80, 40);
    DrawQuickText(&b.Bitmap, *f, text, 256, 0xFF000000, QT_VertBaseline, r);
    int64_t ink = 0;
    for (int32_t y = 21; y < 40; ++y) {
      for (int32_t x = 0; x < 80; ++x) ink += 255 - b.Pixel(x, y)[1];
    }
    return ink;
  };
  EXPECT_EQ(inkBelow(u"mm"), 0);
  EXPECT_GT(inkBelow(u"&mm"), 0);
  EXPECT_EQ(inkBelow(u"&&mm"), 0);
}

// Every layout mode, with rectangles inside, across and outside the clip rectangle.
TEST_F(TextDrawTest, NothingIsWrittenOutsideTheClipRectangle) {
  // A shadow filter widens the masks, and the slanted heavy 40-px font overhangs its advances. The
  // loops make 2 * 6 * 3 * 6 * 5 * 3 * 3 = 9,720 draws, each checked against the guard bytes.
  auto f = FontOn(kSans, 17);
  f->SetFilter(QFF_LightShadow);
  auto g = FontOn(kSans, 40);
  g->SetItalic(1.5f);
  g->SetWeight(1);
  // The rectangles lie fully inside the bitmap, across its top-left corner, past its right and
  // bottom edges, around the whole bitmap, as a single pixel, and wholly above it.
  const TQuickTextRect rects[] = {
      {0, 0, 50, 30}, {-20, -10, 40, 20}, {30, 15, 200, 90}, {-100, -100, 300, 300}, {45, 25, 46, 26}, {10, -40, 40, -5},
  };
  const uint32_t verts[] = {QT_VertTop, QT_VertBaseline, QT_VertBottom, QT_VertXHeight, QT_VertCapHeight, QT_VertXHeightEach};
  const uint32_t overflows[] = {0, QT_OverflowLastLine, QT_OverflowLastLineWord, QT_EndEllipsis, QT_MiddleEllipsis};
  const uint32_t wraps[] = {0, QT_WrapHyphenate, QT_WrapWords};
  // Mixes an accelerator, a tab, a carriage return, a control character, a Han character, a
  // character outside the BMP as a surrogate pair, descenders and a long unbreakable word.
  const std::u16string text = u"Gyp&jQ,\tW\u00C5 g\u4E2D\U0001F600 \rqy\x02" u"Jg overflow_of_text";
  for (TQuickFont* font : {f.get(), g.get()}) {
    for (const TQuickTextRect& base : rects) {
      for (uint32_t align : {QT_AlignLeft, QT_AlignRight, QT_AlignCenter}) {
        for (uint32_t vert : verts) {
          for (uint32_t overflow : overflows) {
            for (uint32_t wrap : wraps) {
              for (uint32_t extra : {0u, QT_ClipToRect | QT_StretchToLimit, QT_Greyscale | QT_CompensateLeftBearing}) {
                TGuardedBitmap b(50, 30, 128);
                TQuickTextRect r = b.Rect(base.X1, base.Y1, base.X2, base.Y2);
                // Alpha 272 gives the heaviest weight, so blending overshoots as far as the drawer
                // allows.
                DrawQuickText(&b.Bitmap, *font, text, 272, 0xFF102030, align | vert | overflow | wrap | extra, r);
                ASSERT_TRUE(b.GuardsIntact()) << "align " << align << " vert " << vert << " overflow " << overflow
                                              << " wrap " << wrap << " extra " << extra << " rect " << base.X1;
              }
            }
          }
        }
      }
    }
  }
}

TEST_F(TextDrawTest, ClipToTheTextRectangle) {
  auto f = FontOn(kSans, 20);
  TGuardedBitmap b(80, 40, 255);
  TQuickTextRect r = b.Rect(10, 5, 30, 35);
  DrawQuickText(&b.Bitmap, *f, u"WWWWWWW", 256, 0xFF000000, QT_ClipToRect, r);
  int64_t outside = 0, inside = 0;
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 80; ++x) {
      const int32_t ink = 255 - b.Pixel(x, y)[1];
      if (x >= 10 && x < 30 && y >= 5 && y < 35) inside += ink;
      else outside += ink;
    }
  }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(b.Bitmap.ClipRect(), (TRect{8, 8, 88, 48}));  // the caller's clip is kept
}

}  // namespace
}  // namespace capyra::text_test
