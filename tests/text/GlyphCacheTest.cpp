// The glyph cache: sharing, trimming, kernels, supersampling, fallback chains and font
// files that cannot be used.
#include <filesystem>
#include <fstream>
#include <random>

#include "tests/text/TextTestSupport.h"
#include "text/GlyphFilters.h"
#include "text/QuickFontCache.h"

namespace capyra::text_test {
namespace {

class GlyphCacheTest : public TextTest {};

// Measures without drawing: a null bitmap with QT_MeasureLayout still lays the glyphs out, so they
// are made and cached, and the call writes the measured extent back into r. The 10000-wide
// rectangle leaves room for a single line, and the width is X2 - X1.
double LayoutWidth(TQuickFont& f, std::u16string_view text, uint32_t flags = 0) {
  TQuickTextRect r{0, 0, 10000, 100};
  DrawQuickText(nullptr, f, text, 256, 0xFF000000, QT_MeasureLayout | flags, r);
  return r.X2 - r.X1;
}

// Equal parameters resolve to one internal font counted twice. Changing b's height moves b to
// another internal font, drops the shared one's count to 1, and leaves a where it was.
TEST_F(GlyphCacheTest, EqualFontsShareOneInternalFont) {
  auto a = FontOn(kSans, 14);
  auto b = FontOn(kSans, 14);
  TQuickInternalFont* shared = a->Cached();
  EXPECT_EQ(b->Cached(), shared);
  EXPECT_EQ(shared->References(), 2);
  b->SetHeight(15);
  EXPECT_NE(b->Cached(), shared);
  EXPECT_EQ(a->Cached(), shared);
  EXPECT_EQ(shared->References(), 1);
}

// Makes 129 distinct sizes from 8 to 40 px in quarter steps (8 + 128 * 0.25 = 40). Each is laid
// out once so its internal font exists, and all are destroyed at the end of the block, so every
// one becomes unreferenced. The first check uses at-least because fonts from earlier tests may
// also be unreferenced.
TEST_F(GlyphCacheTest, UnreferencedFontsTrimToThreeQuarters) {
  FreeUnreferencedFonts();
  {
    std::vector<std::unique_ptr<TQuickFont>> fonts;
    for (int i = 0; i < 129; ++i) {
      fonts.push_back(FontOn(kSans, 8.0f + i * 0.25f));
      LayoutWidth(*fonts.back(), u"a");
    }
  }
  EXPECT_GE(QuickFontCacheStats().UnreferencedFonts, 129u);
  auto trigger = FontOn(kSans, 300);
  LayoutWidth(*trigger, u"a");
  // Laying out one more font trims the unreferenced fonts to exactly limit / 4 * 3. The division
  // comes first, so a limit of 130 would leave 32 * 3 = 96.
  EXPECT_EQ(QuickFontCacheStats().UnreferencedFonts, kQuickFontCacheFontLimit / 4 * 3);
}

// The test relies on these 1000-px masks pushing the mask bytes past kQuickFontCacheMaskLimit
// during one layout, so the trim brings them down to at most three quarters of it.
TEST_F(GlyphCacheTest, MaskBytesTrimToThreeQuarters) {
  auto big = FontOn(kSans, 1000);
  const std::u16string text = u"WMQ@BOGHDKNUAXZVYRCmw";
  LayoutWidth(*big, text);
  EXPECT_LE(QuickFontCacheStats().MaskBytes, kQuickFontCacheMaskLimit / 4 * 3);
  // The glyphs were made (the layout measured them) and then flushed by the trim.
  EXPECT_EQ(big->Cached()->GetGlyph('W', 0), nullptr);
  // A flushed glyph is made again on demand: measuring "W" alone still gives a real width.
  EXPECT_GT(LayoutWidth(*big, u"W"), 100);
}

// Each case pins a kernel's size and the sum of its values. Blur sums to 1, out-glow to 1.5, and
// the light and strong shadows to 3 and 9, so they add that much weight over the coverage. In the
// blur cases the width is three times the height minus two: 7 rows give 19 columns, 3 give 7 and
// 33 give 97. Sharpness -1 still yields a 7x3 kernel.
TEST_F(GlyphCacheTest, EffectKernelSizes) {
  struct Case {
    TQFFilter filter;
    float sharpness;
    int32_t width, height;
    double total;
  };
  const Case cases[] = {
      {QFF_Blur, 3, 19, 7, 1.0},          {QFF_LightShadow, 3, 19, 9, 3.0}, {QFF_StrongShadow, 3, 19, 9, 9.0},
      {QFF_OutGlow, 3, 19, 7, 1.5},       {QFF_Blur, -1, 7, 3, 1.0},        {QFF_Blur, 40, 97, 33, 1.0},
  };
  for (const Case& c : cases) {
    const TEffectKernel k = MakeEffectKernel(c.filter, c.sharpness);
    EXPECT_EQ(k.Width(), c.width) << c.filter << " " << c.sharpness;
    EXPECT_EQ(k.Height(), c.height) << c.filter << " " << c.sharpness;
    double sum = 0;
    for (float v : k.Values) sum += v;
    // The tolerance scales with the expected total, so the 9.0 shadow may be off by 0.009.
    EXPECT_NEAR(sum, c.total, 1e-3 * c.total) << c.filter;
  }
  // Glow is checked only at its centre value, row HalfHeight and column HalfWidth in row-major
  // order, which must be exactly 1.
  const TEffectKernel glow = MakeEffectKernel(QFF_Glow, 3);
  EXPECT_EQ(glow.Width(), 19);
  EXPECT_FLOAT_EQ(glow.Values[static_cast<size_t>(glow.HalfHeight) * glow.Width() + glow.HalfWidth], 1.0f);
  // These filters have no effect kernel; Values stays empty.
  for (TQFFilter f : {QFF_None, QFF_Default, QFF_Sharper, QFF_Smoother, QFF_Greyscale}) {
    EXPECT_TRUE(MakeEffectKernel(f, 3).Values.empty()) << f;
  }
}

// Mask.OriginY is the mask's top and rows grow downward. The top growth is how far the shadowed
// mask starts above the plain one; the bottom growth is how far it ends below. The shadow must
// extend further down than up.
TEST_F(GlyphCacheTest, ShadowFallsBelowTheGlyph) {
  auto plain = FontOn(kSans, 20);
  plain->SetFilter(QFF_None);
  auto shadow = FontOn(kSans, 20);
  shadow->SetFilter(QFF_StrongShadow);
  shadow->SetSharpness(2);
  const TQuickGlyph* a = plain->Cached()->GetGlyph('H', QG_Full);
  const TQuickGlyph* b = shadow->Cached()->GetGlyph('H', QG_Full);
  const int32_t topGrowth = a->Mask.OriginY - b->Mask.OriginY;
  const int32_t bottomGrowth = (b->Mask.OriginY + b->Mask.Height) - (a->Mask.OriginY + a->Mask.Height);
  EXPECT_GT(bottomGrowth, topGrowth);
}

// Every sub-pixel kernel's taps sum to 1, so filtering keeps the total coverage. QFF_None has no
// kernel, and the default filter at 1 has five taps.
TEST_F(GlyphCacheTest, SubpixelKernelsAreNormalised) {
  for (TQFFilter f : {QFF_Default, QFF_Sharper, QFF_Smoother, QFF_Greyscale, QFF_Blur}) {
    const auto k = MakeSubpixelKernel(f, 2, false);
    double sum = 0;
    for (float v : k) sum += v;
    EXPECT_NEAR(sum, 1.0, 1e-6) << f;
  }
  EXPECT_TRUE(MakeSubpixelKernel(QFF_None, 1, false).empty());
  EXPECT_EQ(MakeSubpixelKernel(QFF_Default, 1, false).size(), 5u);
  // Greyscale smoothing turns the default and the sharper filter into the greyscale one.
  EXPECT_EQ(MakeSubpixelKernel(QFF_Default, 1, true), MakeSubpixelKernel(QFF_Greyscale, 1, false));
  EXPECT_EQ(MakeSubpixelKernel(QFF_Sharper, 1, true), MakeSubpixelKernel(QFF_Greyscale, 1, false));
}

// LCD hinting works at 1x and default hinting at 32x supersampling. With kerning off the widths
// may differ only by rounding, allowed as a third of a pixel per character plus one: about 15.3 px
// for these 43 characters.
TEST_F(GlyphCacheTest, LcdAndDefaultHintingAgreeOnWidths) {
  auto lcd = FontOn(kSans, 13);
  lcd->SetHinting(QFH_LCD);
  auto def = FontOn(kSans, 13);
  def->SetHinting(QFH_Default);
  EXPECT_EQ(lcd->Cached()->SupersamplingFactor(), 1.0);
  EXPECT_EQ(def->Cached()->SupersamplingFactor(), 32.0);
  const std::u16string text = u"The quick brown fox jumps over the lazy dog";
  const double a = LayoutWidth(*lcd, text, QT_NoKerning);
  const double b = LayoutWidth(*def, text, QT_NoKerning);
  // Each advance may round differently by up to one sub-pixel column.
  EXPECT_NEAR(a, b, text.size() / 3.0 + 1);
  EXPECT_GT(a, 200);
}

// Code point 0x10FFFD is absent, so the lookup ends at index 0 of the font itself, which still has
// a visible shape. The Han character goes through the fallback files. QFF_FlagNoFallback stops
// that chain, leaving index 0 of the font itself.
TEST_F(GlyphCacheTest, MissingCharactersUseFallbackFilesThenGlyphZero) {
  auto f = FontOn(kSans, 16);
  TQuickInternalFont* font = f->Cached();
  const TQuickGlyph* absent = font->GetGlyph(0x10FFFD, QG_Full);
  EXPECT_EQ(absent->Index, 0u);
  EXPECT_EQ(absent->Font, font);
  EXPECT_GT(absent->Mask.Width, 0);  // the missing-glyph shape

  const TQuickGlyph* han = font->GetGlyph(0x4E2D, QG_Full);
  bool cjkInstalled = false;
  // The fallback check for the Han character runs only when some fallback file name contains this
  // substring; otherwise the glyph is looked up but not checked.
  for (const auto& file : FallbackFontFiles()) cjkInstalled |= file.find("wqy") != std::string::npos;
  if (cjkInstalled) {
    EXPECT_NE(han->Font, font);
    EXPECT_NE(han->Index, 0u);
    EXPECT_GT(han->Mask.Width, 0);
  }
  auto strict = FontOn(kSans, 16);
  strict->SetFlags(QFF_FlagNoFallback);
  const TQuickGlyph* none = strict->Cached()->GetGlyph(0x4E2D, QG_Full);
  EXPECT_EQ(none->Font, strict->Cached());
  EXPECT_EQ(none->Index, 0u);
}

class BadFontFileTest : public TextTest {
 protected:
  // Writes the bytes to a binary file of that name in the test temporary folder and returns the
  // full path.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = std::string(::testing::TempDir()) + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Reads a whole file as bytes; a file that cannot be opened gives an empty string.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Builds six unusable inputs: a path that does not exist, an empty file, the first 300 bytes of
  // the sans font, 4096 bytes of noise, the sans font with every 97th byte from offset 12
  // overwritten (the first 12 bytes kept), and a folder. The fixed seed 7 makes the noise and the
  // damage the same on every run.
  std::vector<std::string> BadFiles() {
    std::mt19937 rng(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    std::string damaged = Slurp(kSans);
    for (size_t i = 12; i < damaged.size(); i += 97) damaged[i] = static_cast<char>(rng());
    return {
        std::string(::testing::TempDir()) + "capyra-no-such-font.ttf",
        Write("capyra-empty.ttf", ""),
        Write("capyra-truncated.ttf", Slurp(kSans).substr(0, 300)),
        Write("capyra-noise.ttf", noise),
        Write("capyra-damaged.ttf", damaged),
        std::string(::testing::TempDir()),  // a folder
    };
  }
};

// Every input must draw without touching the guard bytes. When the internal font switched to the
// first fallback file, that file must be open and leave ink, so the byte sum differs from 120 * 30
// * 4 * 255 = 3,672,000, an untouched white bitmap.
TEST_F(BadFontFileTest, UnusableFilesFallBackToTheFirstFallbackFile) {
  ASSERT_FALSE(FallbackFontFiles().empty());
  for (const std::string& path : BadFiles()) {
    auto f = FontOn(path, 16);
    TQuickInternalFont* font = f->Cached();
    TGuardedBitmap b(120, 30, 255);
    TQuickTextRect r = b.Rect(0, 0, 120, 30);
    DrawQuickText(&b.Bitmap, *f, u"Hello", 256, 0xFF000000, 0, r);
    EXPECT_TRUE(b.GuardsIntact()) << path;
    if (font->FileName() == FallbackFontFiles().front()) {
      EXPECT_TRUE(font->Opened()) << path;
      EXPECT_NE(b.InkSum(), int64_t{120} * 30 * 4 * 255) << path;
    } else {
      // A damaged file FreeType still opens draws what it can.
      EXPECT_EQ(font->FileName(), path) << path;
    }
  }
}

// With no fallback files, a font that failed to open gets ascent 5, total height 10, no line
// spacing, and empty glyphs with zero advance. Drawing then leaves the 60x20 white bitmap
// untouched: 60 * 20 * 4 * 255 = 1,224,000.
TEST_F(BadFontFileTest, WithoutFallbacksTheDefaultMetricsApply) {
  SetFallbackFontFiles({});
  for (const std::string& path : BadFiles()) {
    auto f = FontOn(path, 16);
    TQuickInternalFont* font = f->Cached();
    if (font->Opened()) continue;  // FreeType accepted the damaged file
    const TQuickFontMetrics m = font->GetMetrics();
    EXPECT_EQ(m.Ascent, 5) << path;
    EXPECT_EQ(m.TotalHeight, 10) << path;
    EXPECT_EQ(m.LineSpacing, 0) << path;
    EXPECT_EQ(font->GetGlyph('A', QG_Full)->Advance, 0.0) << path;
    EXPECT_EQ(font->GetGlyph('A', QG_Full)->Mask.Width, 0) << path;
    TGuardedBitmap b(60, 20, 255);
    TQuickTextRect r = b.Rect(0, 0, 60, 20);
    DrawQuickText(&b.Bitmap, *f, u"Hello", 256, 0xFF000000, 0, r);
    EXPECT_TRUE(b.GuardsIntact());
    EXPECT_EQ(b.InkSum(), int64_t{60} * 20 * 4 * 255) << path;
  }
}

}  // namespace
}  // namespace capyra::text_test
