/*
 * Checks how AnnotationColor derives alpha from the pen, and how DrawAnnotations places, shapes
 * and clips strokes in the destination.
 */
#include "capture/Annotations.h"

#include <gtest/gtest.h>

#include "gfx/ops/PixelOps.h"

namespace capyra {
namespace {

TEST(AnnotationColor, PenSizeSetsTheAlpha) {
  const struct {
    float size;
    uint32_t alpha;
  } cases[] = {{1, 255}, {6, 255}, {6.1f, 255}, {7, 246}, {12, 196}, {17, 146}};
  for (const auto& c : cases) {
    const uint32_t color = AnnotationColor(TAnnotationPen{c.size, c.size, 0xFFD80000u});
    EXPECT_EQ(color >> 24, c.alpha) << c.size;
    EXPECT_EQ(color & 0xFFFFFF, 0xD80000u);
  }
}

TEST(DrawAnnotations, DotsLinesAndRectanglesLandAtTheOffsetInTheInk) {
  std::vector<TInk> strokes(4);
  // Left at its default kind, this stroke stands for the selection.
  strokes[0].Points = {{5.5, 5.5}, {60.5, 5.5}};  // the selection is not an annotation
  strokes[1].Kind = TInkKind::Finished;
  strokes[1].Points = {{10.5, 10.5}};  // a click: a round dot
  strokes[2].Kind = TInkKind::Finished;
  strokes[2].Points = {{10.5, 30.5}, {50.5, 30.5}};
  strokes[3].Kind = TInkKind::Rectangle;
  strokes[3].Points = {{60.5, 10.5}, {90.5, 10.5}, {90.5, 40.5}, {60.5, 40.5}};
  TDIB dest(120, 80, 32);
  FillRect(dest, dest.BoundsRect(), 0, 256);
  // The 17 matches the table's alpha of 146, which the checks below expect.
  const TAnnotationPen pen{17, 8, 0xFF0000FFu};
  // The offset (5,2) moves the dot at (10.5,10.5) to pixel (15,12).
  DrawAnnotations(strokes, dest, TPointF{5, 2}, pen);
  const auto alpha = [&](int32_t x, int32_t y) { return dest.GetPixel(x, y) >> 24; };
  EXPECT_EQ(alpha(15, 12), 146u) << "the dot, shifted by the offset";
  EXPECT_EQ(alpha(35, 32), 146u) << "the line";
  EXPECT_EQ(alpha(65, 27), 146u) << "the rectangle's left edge";
  // After the offset the rectangle spans x 65 to 95, so (80,27) lies inside it, away from every
  // edge.
  EXPECT_EQ(alpha(80, 27), 0u) << "a rectangle annotation is an outline";
  EXPECT_EQ(alpha(30, 7), 0u) << "the selection is not drawn";
  EXPECT_EQ(alpha(35, 45), 0u);
}

TEST(DrawAnnotations, RespectsTheDestinationsClipRectangle) {
  std::vector<TInk> strokes(2);
  strokes[1].Points = {{0.5, 20.5}, {99.5, 20.5}};
  TDIB dest(100, 40, 24);
  // The destination has 24 bits, so only the low 24 bits are compared.
  FillRect(dest, dest.BoundsRect(), 0xFF000000u, 256);
  // The line crosses the full width, but only x below 50 may change.
  dest.SetClipRect(TRect{0, 0, 50, 40});
  DrawAnnotations(strokes, dest, TPointF{}, TAnnotationPen{1, 2, 0xFFFFFFFFu});
  EXPECT_EQ(dest.GetPixel(25, 20) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(dest.GetPixel(75, 20) & 0xFFFFFF, 0u);
}

}  // namespace
}  // namespace capyra
