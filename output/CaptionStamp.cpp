/*
 * Stamps a caption by drawing the text twice at one fitted size: first a translucent black stroke,
 * then white glyph fills over it.
 */
#include "output/CaptionStamp.h"

#include "gfx/vector/Agg2D.h"

namespace capyra {

namespace {

constexpr double kStartSize = 34.0;
constexpr double kSizeStep = 2.0;
constexpr double kSmallestSize = 18.0;
constexpr double kLeft = 12.0;
constexpr double kBaselineAboveBottom = 20.0;
constexpr double kRimWidth = 4.0;  // half of it shows outside the white glyphs

}  // namespace

double StampCaption(TDIB& image, std::u16string_view text, double pixelsPerInch) {
  TAgg2D painter;
  if (!painter.Attach(&image)) return 0.0;
  painter.TextHints(true);
  painter.NoFill();
  painter.LineColor(0, 0, 0, 230);
  painter.LineWidth(kRimWidth);

  const double available = image.Width() - 2 * kLeft;
  double size = kStartSize * pixelsPerInch / 96.0;
  for (;;) {
    // The size shrinks before its first use, so at 96 pixels per inch the first size tried is 32.
    // A start of 17 (48 pixels per inch) sets 15 and stops at once.
    size -= kSizeStep;
    painter.Font(kCaptionFace, size, false, true, TAgg2D::VectorFontCache, 0.0);
    if (size <= kSmallestSize) break;
    if (painter.TextWidth(text) < available) break;
  }
  const double y = image.Height() - kBaselineAboveBottom;
  painter.Text(kLeft, y, text);
  painter.FillColor(255, 255, 255, 255);
  // A width of zero drops the stroke, so the second pass only fills and hides the inner half of
  // the rim.
  painter.LineWidth(0.0);
  painter.Text(kLeft, y, text);
  return size;
}

}  // namespace capyra
