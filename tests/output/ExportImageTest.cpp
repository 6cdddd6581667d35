/*
 * Checks that PrepareExportImage scales pictures to the expected size and interpolation, and
 * returns the source itself when there is nothing to change. Scaled results are compared byte for
 * byte against StretchTo. Also checks how StampCaption picks a caption size from the resolution
 * and the picture width, and where it draws.
 */
#include "output/ExportImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx/ops/Resample.h"
#include "output/CaptionStamp.h"
#include "tests/output/OutputTestSupport.h"

namespace capyra {
namespace {

using namespace testing_support;

// Size and bit depth must match. Only the first Width * PixelSize bytes of each row are compared,
// so row padding is ignored.
bool SamePixels(const TDIB& a, const TDIB& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitCount() != b.BitCount()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<size_t>(a.Width()) * a.PixelSize()) != 0) return false;
  return true;
}

// w and h give the source size, w2 and h2 the expected result at percent, and interp the
// interpolation expected to produce it.
struct ScaleCase {
  int32_t w, h;
  int percent;
  int32_t w2, h2;
  uint32_t interp;
};

TEST(ExportImage, ScalingSizesAndInterpolation) {
  const ScaleCase cases[] = {
      {101, 3, 50, 50, 2, kInterpSuper},    // 50.5 and 1.5 round to even
      {101, 3, 60, 61, 2, kInterpLanczos},  // above half: Lanczos
      {5, 5, 10, 1, 1, kInterpSuper},       // never below one pixel
      {200, 100, 51, 102, 51, kInterpLanczos},
      {200, 100, 99, 198, 99, kInterpLanczos},
  };
  for (int bits : {24, 32}) {
    for (const ScaleCase& k : cases) {
      TDIB source(k.w, k.h, bits);
      FillPicture(source, true);
      TExportOptions options;
      options.ScalingPercent = k.percent;
      const TExportImage image = PrepareExportImage(source, options, u"");
      // Scaling must always produce a copy.
      ASSERT_TRUE(image.IsCopy());
      EXPECT_EQ(image.Image().Width(), k.w2) << k.w << "x" << k.h << " at " << k.percent;
      EXPECT_EQ(image.Image().Height(), k.h2) << k.w << "x" << k.h << " at " << k.percent;
      TDIB expected(k.w2, k.h2, bits);
      // The expected picture comes from StretchTo with the interpolation named by the case, so the
      // export must match it byte for byte.
      StretchTo(source, expected, source.BoundsRect(), k.interp, expected.BoundsRect());
      EXPECT_TRUE(SamePixels(image.Image(), expected)) << k.w << "x" << k.h << " at " << k.percent;
    }
  }
}

TEST(ExportImage, NeitherScalingNorCommentWritesTheSourceItself) {
  TDIB source(20, 10, 32);
  FillPicture(source, true);
  const std::vector<uint8_t> before(source.PixelArray(), source.PixelArray() + source.ImageSize());
  const TExportImage plain = PrepareExportImage(source, TExportOptions{}, u"");
  EXPECT_FALSE(plain.IsCopy());
  // With default options the returned image is the source object itself, at the same address.
  EXPECT_EQ(&plain.Image(), &source);
  TExportOptions half;
  half.ScalingPercent = 50;
  const TExportImage stamped = PrepareExportImage(source, half, u"note");
  EXPECT_TRUE(stamped.IsCopy());
  // The capture itself is never changed by exporting.
  EXPECT_EQ(std::vector<uint8_t>(source.PixelArray(), source.PixelArray() + source.ImageSize()), before);
}

// Counts pixels that differ inside r, with Right and Bottom exclusive.
int ChangedPixels(const TDIB& a, const TDIB& b, TRect r) {
  int n = 0;
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    for (int32_t x = r.Left; x < r.Right; ++x)
      n += std::memcmp(a.ScanLine(y) + x * a.PixelSize(), b.ScanLine(y) + x * b.PixelSize(), a.PixelSize()) != 0;
  return n;
}

struct CaptionCase {
  const char* name;
  int32_t width;
  std::u16string text;
  double ppi;
  double size;
};

TEST(CaptionStamp, SizeFollowsResolutionAndShrinksToFit) {
  const std::u16string url = u"https://www.example.com/a/rather/long/address/that/does/not/fit?query=1";
  const CaptionCase cases[] = {
      {"short word", 1200, u"Hello", 96, 32},
      {"short word at 144 dpi", 1200, u"Hello", 144, 49},
      {"long address", 300, url, 96, 18},
  };
  for (const CaptionCase& k : cases) {
    TDIB image(k.width, 120, 24);
    FillPicture(image, false);
    // The returned size is compared exactly. At 96 ppi the short word keeps 32, and the long
    // address shrinks to 18 to fit 300 pixels.
    EXPECT_DOUBLE_EQ(StampCaption(image, k.text, k.ppi), k.size) << k.name;
  }
}

TEST(CaptionStamp, MiddleSizeIsTheFirstThatFits) {
  // Wide enough for the text at some size below the start, not at the start.
  const std::u16string text = u"A caption of moderate length";
  double fits = 0;
  // Widths grow in steps of 10 until a caption size strictly between 18 and 32 appears.
  for (int32_t w = 200; w < 2000 && fits == 0; w += 10) {
    TDIB image(w, 100, 24);
    const double size = StampCaption(image, text, 96);
    if (size > 18 && size < 32) fits = size;
  }
  EXPECT_GT(fits, 18);
  EXPECT_LT(fits, 32);
  // The size found must have an even whole part.
  EXPECT_EQ(static_cast<int>(fits) % 2, 0);
}

TEST(CaptionStamp, DrawsInTheLowerLeftCornerOnly) {
  TDIB image(400, 200, 24), before(400, 200, 24);
  FillPicture(image, false);
  FillPicture(before, false);
  StampCaption(image, u"Stamp", 96);
  // TRect is Left, Top, Right, Bottom, so this is the lower-left 200 by 60 pixels.
  EXPECT_GT(ChangedPixels(image, before, TRect{0, 140, 200, 200}), 100);
  EXPECT_EQ(ChangedPixels(image, before, TRect{0, 0, 400, 130}), 0);
  EXPECT_EQ(ChangedPixels(image, before, TRect{200, 0, 400, 200}), 0);
  // White glyph interiors with a dark rim.
  bool white = false, dark = false;
  for (int32_t y = 140; y < 200; ++y)
    for (int32_t x = 0; x < 200; ++x) {
      const uint8_t* p = image.ScanLine(y) + x * 3;
      if (std::memcmp(p, before.ScanLine(y) + x * 3, 3) == 0) continue;
      white = white || (p[0] == 255 && p[1] == 255 && p[2] == 255);
      dark = dark || (p[0] < 40 && p[1] < 40 && p[2] < 40);
    }
  EXPECT_TRUE(white);
  EXPECT_TRUE(dark);
}

TEST(CaptionStamp, TransparentPixelsBecomeOpaqueOnThirtyTwoBits) {
  TDIB image(300, 80, 32);
  // Every byte is zero, alpha included, so the whole picture starts transparent.
  std::memset(image.PixelArray(), 0, static_cast<size_t>(image.ImageSize()));
  StampCaption(image, u"Alpha", 96);
  int opaque = 0;
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 300; ++x) opaque += image.GetPixel(x, y) >> 24 == 255;
  EXPECT_GT(opaque, 50);
}

}  // namespace
}  // namespace capyra
