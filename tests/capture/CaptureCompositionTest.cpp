/*
 * Tests ComposeCapture and CompositionRects on a synthetic frozen screen, with the selection in
 * Strokes[0] and any annotations pushed after it. The tests check which rectangle becomes the
 * output, the alpha along a rectangle selection's edge, and the blurred, lightened surroundings
 * kept around a lasso. They also check where annotations are drawn and what happens when there is
 * no usable selection or no screen. Further tests check that a second Commit does nothing and that
 * thumbnails are sized and shadowed as expected.
 */
#include "capture/CaptureComposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "capture/Annotations.h"
#include "capture/Commit.h"
#include "capture/ThumbnailImage.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {
namespace {

// A 24-bit frozen screen whose every pixel differs from its neighbours.
std::unique_ptr<TDIB> MakeScreen(int32_t w, int32_t h) {
  // A 24-bit image has three bytes per pixel, which is why the row is indexed by x * 3; each
  // product wraps as it is cast to uint8_t.
  auto b = std::make_unique<TDIB>(w, h, 24);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = b->ScanLine(y);
    for (int32_t x = 0; x < w; ++x) {
      // Each channel has its own formula, so an image that is shifted, transposed or has swapped
      // channels fails the byte comparisons.
      row[x * 3 + 0] = static_cast<uint8_t>(x * 7 + y * 3);
      row[x * 3 + 1] = static_cast<uint8_t>(x * 2 + y * 11);
      row[x * 3 + 2] = static_cast<uint8_t>((x ^ y) * 5);
    }
  }
  return b;
}

// Indexes by PixelSize, so it reads 24-bit and 32-bit images alike; on a 32-bit image channel 3 is
// the alpha byte.
uint8_t Byte(const TDIB& b, int32_t x, int32_t y, int c) { return b.ScanLine(y)[x * b.PixelSize() + c]; }

// Corners run clockwise from top-left: (l,t), (r,t), (r,b), (l,b).
TPoly RectOutline(double l, double t, double r, double b) { return TPoly{{l, t}, {r, t}, {r, b}, {l, b}}; }

// A selection stroke, freehand or a rectangle (points at the corner pixels' centres).
TInk SelectionStroke(TInkKind kind, TPoly points, TRect dirty) {
  TInk k;
  k.Kind = kind;
  k.Points = std::move(points);
  k.DirtyRect = dirty;
  return k;
}
TInk RectStroke(double l, double t, double r, double b, TRect dirty) {
  return SelectionStroke(TInkKind::Rectangle, RectOutline(l, t, r, b), dirty);
}

// The capture area is the whole screen; each test then sets the strokes and, where it needs to, a
// smaller area.
TCompositionInput BaseInput(const TDIB& screen) {
  TCompositionInput in;
  in.FrozenScreen = &screen;
  in.CaptureArea = screen.BoundsRect();
  return in;
}

TEST(CaptureComposition, RectangleSelectionHasHalfOpaqueRingAndQuarterOpaqueCorners) {
  auto screen = MakeScreen(200, 100);
  TCompositionInput in = BaseInput(*screen);
  // The overlay's repaint bounds reach 21 pixels beyond the outline; the output does not.
  in.Strokes[0] = RectStroke(10.5, 10.5, 109.5, 59.5, TRect{0, 0, 131, 81});
  // The outline's pixel centres 10.5..109.5 and 10.5..59.5 cover pixels 10..109 and 10..59, hence
  // the 100 x 50 output at (10, 10).
  const TComposedCapture c = ComposeCapture(in);
  ASSERT_TRUE(c.CaptureImage && c.FlatImage);
  EXPECT_EQ(c.OutputRect, (TRect{10, 10, 110, 60}));
  ASSERT_EQ(c.CaptureImage->Width(), 100);
  ASSERT_EQ(c.CaptureImage->Height(), 50);
  // The cut-out carries alpha (32-bit); the flat image is plain 24-bit colour of the same size.
  EXPECT_EQ(c.CaptureImage->BitCount(), 32);
  EXPECT_EQ(c.FlatImage->BitCount(), 24);
  EXPECT_EQ(c.FlatImage->Width(), 100);
  EXPECT_EQ(c.FlatImage->Height(), 50);

  const TDIB& cap = *c.CaptureImage;
  // Every pixel one step or more inside the border is opaque and equals the screen pixel offset by
  // (10, 10).
  for (int32_t y = 1; y < 49; ++y)
    for (int32_t x = 1; x < 99; ++x) {
      ASSERT_EQ(Byte(cap, x, y, 3), 255) << x << "," << y;
      ASSERT_EQ(Byte(cap, x, y, 0), Byte(*screen, x + 10, y + 10, 0)) << x << "," << y;
      ASSERT_EQ(Byte(*c.FlatImage, x, y, 2), Byte(*screen, x + 10, y + 10, 2)) << x << "," << y;
    }
  struct Edge {
    int32_t x, y;
    int lo, hi;
  };
  // Edge pixels sit at about half of 255 (127.5 lies in 120..136); corners at about a quarter
  // (63.75 lies in 56..72).
  for (const Edge& e : {Edge{50, 0, 120, 136}, Edge{50, 49, 120, 136}, Edge{0, 25, 120, 136}, Edge{99, 25, 120, 136},
                        Edge{0, 0, 56, 72}, Edge{99, 0, 56, 72}, Edge{0, 49, 56, 72}, Edge{99, 49, 56, 72}}) {
    const int a = Byte(cap, e.x, e.y, 3);
    EXPECT_GE(a, e.lo) << e.x << "," << e.y;
    EXPECT_LE(a, e.hi) << e.x << "," << e.y;
    // Premultiplied: no colour byte above alpha.
    for (int ch = 0; ch < 3; ++ch) EXPECT_LE(Byte(cap, e.x, e.y, ch), a);
  }
}

// The reference background: eleven 7 x 7 means with replicated edges, rounded half to
// even, then lightened to 152 + (96 c) >> 8.
std::vector<int> ReferenceBackground(const TDIB& screen, TRect o, int channel) {
  // Copies the output rectangle of one channel, then blurs it eleven times; std::nearbyint under
  // the default rounding mode rounds halves to even.
  const int w = o.Width(), h = o.Height();
  std::vector<int> img(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img[y * w + x] = Byte(screen, x + o.Left, y + o.Top, channel);
  for (int pass = 0; pass < 11; ++pass) {
    std::vector<int> next(img.size());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int sum = 0;
        for (int dy = -3; dy <= 3; ++dy)
          for (int dx = -3; dx <= 3; ++dx)
            sum += img[std::clamp(y + dy, 0, h - 1) * w + std::clamp(x + dx, 0, w - 1)];
        next[y * w + x] = static_cast<int>(std::nearbyint(sum / 49.0));
      }
    img.swap(next);
  }
  // Maps 0..255 into 152..247: for example 255 gives 152 + (24480 >> 8) = 152 + 95.
  for (int& v : img) v = 152 + ((96 * v) >> 8);
  return img;
}

TEST(CaptureComposition, LassoKeepsMarginOfBlurredLightenedSurroundings) {
  auto screen = MakeScreen(240, 200);
  TCompositionInput in = BaseInput(*screen);
  in.Strokes[0] = SelectionStroke(TInkKind::Finished, TPoly{{100.5, 60.5}, {150.5, 100.5}, {120.5, 140.5}, {80.5, 110.5}},
                                  TRect{80, 60, 152, 142});
  const TComposedCapture c = ComposeCapture(in);
  ASSERT_TRUE(c.CaptureImage);
  // The lasso's repaint bounds 80..152 x 60..142, widened by 32 on every side, give (48, 28)-(184,
  // 174).
  const TRect o{48, 28, 184, 174};
  EXPECT_EQ(c.OutputRect, o);
  // SelectionRect is the lasso's bounds in output pixels: (80 - 48, 60 - 28) = (32, 32) and (152 -
  // 48, 142 - 28) = (104, 114).
  EXPECT_EQ(c.SelectionRect, (TRect{32, 32, 104, 114}));
  ASSERT_EQ(c.CaptureImage->Width(), o.Width());
  ASSERT_EQ(c.CaptureImage->Height(), o.Height());
  // Inside the lasso: the screen, opaque. Outside: transparent, and the flat image shows
  // the blurred, lightened surroundings.
  EXPECT_EQ(Byte(*c.CaptureImage, 120 - 48, 100 - 28, 3), 255);
  EXPECT_EQ(Byte(*c.CaptureImage, 120 - 48, 100 - 28, 1), Byte(*screen, 120, 100, 1));
  std::vector<std::vector<int>> ref;
  for (int ch = 0; ch < 3; ++ch) ref.push_back(ReferenceBackground(*screen, o, ch));
  int outside = 0;
  for (int32_t y = 0; y < o.Height(); ++y)
    for (int32_t x = 0; x < o.Width(); ++x) {
      // Only fully transparent pixels are compared with the reference; the partly transparent rim
      // along the lasso is skipped.
      if (Byte(*c.CaptureImage, x, y, 3) != 0) continue;
      ++outside;
      for (int ch = 0; ch < 3; ++ch)
        ASSERT_EQ(Byte(*c.FlatImage, x, y, ch), ref[ch][y * o.Width() + x]) << x << "," << y << " ch " << ch;
    }
  // Requires that more than half the output was compared, so the check covers a large area.
  EXPECT_GT(outside, o.Width() * o.Height() / 2);
}

TEST(CaptureComposition, LassoMarginStopsAtTheScreenEdge) {
  auto screen = MakeScreen(200, 150);
  TCompositionInput in = BaseInput(*screen);
  // Widening the bounds (10, 5)-(62, 52) by 32 gives (-22, -27)-(94, 84), which is clipped to (0,
  // 0)-(94, 84); since the origin stays at 0, SelectionRect equals the bounds.
  in.Strokes[0] = SelectionStroke(TInkKind::Finished, TPoly{{10.5, 5.5}, {60.5, 5.5}, {30.5, 50.5}}, TRect{10, 5, 62, 52});
  const TComposedCapture c = ComposeCapture(in);
  EXPECT_EQ(c.OutputRect, (TRect{0, 0, 94, 84}));
  EXPECT_EQ(c.SelectionRect, (TRect{10, 5, 62, 52}));
}

// An annotation as the overlay keeps it: a short freehand stroke with the given bounds, or
// (when Rectangle is set) a rectangle whose outline runs through those bounds' corner
// pixels and whose repaint bounds reach 21 pixels beyond them.
struct AnnotationSpec {
  TRect bounds;
  bool rectangle = false;
};
TInk AnnotationStroke(const AnnotationSpec& a) {
  const TRect& b = a.bounds;
  if (a.rectangle) {
    // The outline's points sit on the centres of the corner pixels, so its pixels are exactly the
    // given bounds.
    return RectStroke(b.Left + 0.5, b.Top + 0.5, b.Right - 0.5, b.Bottom - 0.5,
                      TRect{b.Left - 21, b.Top - 21, b.Right + 21, b.Bottom + 21});
  }
  // The unset marker used by the cases below: a stroke with no points whose bounds are empty.
  if (b.Left == 0x1FFFFFFF) return SelectionStroke(TInkKind::Finished, TPoly{}, b);  // never drawn
  // Freehand: a line across the bounds whose ink (pen 6: 4 pixels each side with the
  // anti-aliasing) just fills them, its repaint bounds 17 pixels beyond.
  return SelectionStroke(TInkKind::Finished, TPoly{{b.Left + 4.0, b.Top + 4.0}, {b.Right - 4.0, b.Bottom - 4.0}},
                         TRect{b.Left - 17, b.Top - 17, b.Right + 17, b.Bottom + 17});
}

struct AnnotationCase {
  const char* name;
  std::vector<AnnotationSpec> annotations;
  bool margin;
  // s is the selection rectangle that CompositionRects is expected to give as S.
  TRect s;
};

TEST(CaptureComposition, AnnotationsOutsideARectangleAddTheMargin) {
  const TRect sel{50, 50, 150, 100};
  // Left is greater than right and top greater than bottom, an empty rectangle.
  const TRect unset{0x1FFFFFFF, 0x1FFFFFFF, -0x1FFFFFFF, -0x1FFFFFFF};
  // When the margin is set, S is the selection joined with each annotation widened by 32: (140,
  // 60)-(170, 90) gives (108, 28)-(202, 122), and its union with (50, 50)-(150, 100) is (50,
  // 28)-(202, 122).
  const AnnotationCase cases[] = {
      {"none", {}, false, sel},
      {"inside", {{{60, 60, 80, 80}}}, false, sel},
      {"unset", {{unset}}, false, sel},
      // A rectangle counts by its pixels, not by the repaint bounds that reach outside.
      {"rectangle inside near the edge", {{{52, 52, 100, 98}, true}}, false, sel},
      {"rectangle partly outside", {{{140, 60, 170, 90}, true}}, true, {50, 28, 202, 122}},
      {"partly outside", {{{140, 60, 170, 90}}}, true, {50, 28, 202, 122}},
      {"inside before outside", {{{60, 60, 80, 80}}, {{140, 60, 170, 90}}}, true, {50, 28, 202, 122}},
      // After the margin is set, an annotation inside is widened as well.
      {"outside before inside", {{{140, 60, 170, 90}}, {{60, 60, 80, 80}}}, true, {28, 28, 202, 122}},
  };
  auto screen = MakeScreen(300, 200);
  for (const AnnotationCase& k : cases) {
    TCompositionInput in = BaseInput(*screen);
    // Pixels 50..149 x 50..99, so the selection is (50, 50)-(150, 100); the repaint bounds reach
    // 21 beyond it.
    in.Strokes[0] = RectStroke(50.5, 50.5, 149.5, 99.5, TRect{29, 29, 171, 121});
    for (const AnnotationSpec& a : k.annotations) in.Strokes.push_back(AnnotationStroke(a));
    const TCompositionRects r = CompositionRects(in, 300, 200);
    EXPECT_EQ(r.Margin, k.margin) << k.name;
    EXPECT_EQ(r.S, k.s) << k.name;
    const TRect widened{k.s.Left - 32, k.s.Top - 32, k.s.Right + 32, k.s.Bottom + 32};
    // With the margin, O is S widened by 32 again and clipped to the screen, for example (18,
    // -4)-(234, 154) becomes (18, 0)-(234, 154).
    EXPECT_EQ(r.O, k.margin ? Intersect(widened, TRect{0, 0, 300, 200}) : k.s) << k.name;
  }
}

TEST(CaptureComposition, InkReachesOutsideOnlyWhereItIsDrawn) {
  // Freehand ink judged by its points and pen (6 pixels: 4 with the anti-aliasing), not by
  // the 21 pixels its repaints keep around them. The selection is (50, 50)-(150, 100).
  const struct {
    const char* name;
    TPoly points;
    bool margin;
  } cases[] = {
      {"ten pixels inside every edge", {{60, 60}, {140, 90}}, false},
      {"its cap just inside the top", {{100, 54}}, false},
      {"its cap over the top", {{100, 53}}, true},
      {"its cap over the right", {{146.5, 75}}, true},
      {"a point outside", {{100, 75}, {160, 75}}, true},
  };
  auto screen = MakeScreen(300, 200);
  for (const auto& k : cases) {
    TCompositionInput in = BaseInput(*screen);
    // Sets the pen so the reach of the ink is fixed at 4 pixels whatever the default pen is.
    in.Pen.Width = 6.0f;
    in.Strokes[0] = RectStroke(50.5, 50.5, 149.5, 99.5, TRect{29, 29, 171, 121});
    // Starts inverted so the first point sets every side, then each point widens the bounds to 21
    // around itself, wider than the ink.
    TRect dirty{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const TPointF& p : k.points) {
      dirty = TRect{std::min(dirty.Left, static_cast<int32_t>(p.X) - 21), std::min(dirty.Top, static_cast<int32_t>(p.Y) - 21),
                    std::max(dirty.Right, static_cast<int32_t>(p.X) + 21),
                    std::max(dirty.Bottom, static_cast<int32_t>(p.Y) + 21)};
    }
    in.Strokes.push_back(SelectionStroke(TInkKind::Finished, k.points, dirty));
    const TCompositionRects r = CompositionRects(in, 300, 200);
    EXPECT_EQ(r.Margin, k.margin) << k.name;
    if (!k.margin) {
      // Without a margin the output is the selection itself.
      EXPECT_EQ(r.O, (TRect{50, 50, 150, 100})) << k.name;
    }
  }
}

TEST(CaptureComposition, EveryAnnotationIsDrawnOnBothImagesInOutputPixels) {
  auto screen = MakeScreen(300, 200);
  TCompositionInput in = BaseInput(*screen);
  in.Strokes[0] = RectStroke(50.5, 50.5, 149.5, 99.5, TRect{29, 29, 171, 121});
  // The first annotation lies inside the selection, the second reaches outside it.
  in.Strokes.push_back(SelectionStroke(TInkKind::Finished, TPoly{{90.5, 75.5}, {110.5, 75.5}}, TRect{69, 54, 132, 97}));
  in.Strokes.push_back(SelectionStroke(TInkKind::Finished, TPoly{{155.5, 72.5}, {165.5, 72.5}}, TRect{140, 60, 170, 90}));
  const TComposedCapture c = ComposeCapture(in);
  ASSERT_TRUE(c.CaptureImage && c.FlatImage);
  // The second stroke's ink (151..170 x 68..77) reaches outside: the selection grows by it
  // widened 32, and the output by 32 more.
  EXPECT_EQ(c.OutputRect, (TRect{18, 4, 234, 141}));
  // The ink is opaque, so both images must hold its colour exactly, with no blending.
  const uint32_t ink = AnnotationColor(in.Pen);
  ASSERT_EQ(ink >> 24, 255u);
  for (const TPoint p : {TPoint{100, 75}, TPoint{160, 72}}) {
    // Screen coordinates become output pixels by subtracting the output's top-left corner.
    const int32_t x = p.X - c.OutputRect.Left, y = p.Y - c.OutputRect.Top;
    EXPECT_EQ(c.CaptureImage->GetPixel(x, y), ink) << p.X << "," << p.Y;
    // The flat image's bytes 0, 1 and 2 hold the ink value's lowest three bytes, in that order.
    EXPECT_EQ(Byte(*c.FlatImage, x, y, 0), ink & 0xFF) << p.X << "," << p.Y;
    EXPECT_EQ(Byte(*c.FlatImage, x, y, 1), (ink >> 8) & 0xFF) << p.X << "," << p.Y;
    EXPECT_EQ(Byte(*c.FlatImage, x, y, 2), (ink >> 16) & 0xFF) << p.X << "," << p.Y;
  }
  // Away from the second stroke, outside the selection, the cut-out stays transparent.
  EXPECT_EQ(Byte(*c.CaptureImage, 162 - c.OutputRect.Left, 72 + 15 - c.OutputRect.Top, 3), 0);
}

struct WholeAreaCase {
  const char* name;
  TInk selection;
};

TEST(CaptureComposition, NoUsableSelectionGivesTheWholeCaptureArea) {
  const WholeAreaCase cases[] = {
      {"nothing drawn", TInk{}},
      // Repaint bounds clipped to a sliver at the screen's edge.
      {"sliver", RectStroke(20.5, 0.5, 40.5, 0.5, TRect{0, 0, 22, 21})},
      {"outside the area", RectStroke(150.5, 10.5, 190.5, 50.5, TRect{129, 0, 200, 72})},
  };
  auto screen = MakeScreen(200, 120);
  for (const WholeAreaCase& k : cases) {
    TCompositionInput in = BaseInput(*screen);
    // The area is 120 x 90 with its centre at (70, 65); StartPoint is expected at that centre
    // moved by (2, 4) and by DesktopOrigin.
    in.CaptureArea = TRect{10, 20, 130, 110};  // a window in mode 1
    in.Strokes[0] = k.selection;
    in.DesktopOrigin = TPoint{-100, 5};
    const TComposedCapture c = ComposeCapture(in);
    ASSERT_TRUE(c.CaptureImage) << k.name;
    EXPECT_EQ(c.OutputRect, in.CaptureArea) << k.name;
    EXPECT_EQ(c.StartPoint, (TPointF{70 + 2 - 100, 65 + 4 + 5})) << k.name;
    // Samples every 5th column and every 7th row, enough to catch a shift or a partly transparent
    // image.
    for (int32_t y = 0; y < 90; y += 7)
      for (int32_t x = 0; x < 120; x += 5) {
        ASSERT_EQ(Byte(*c.CaptureImage, x, y, 3), 255) << k.name;
        for (int ch = 0; ch < 3; ++ch) {
          ASSERT_EQ(Byte(*c.CaptureImage, x, y, ch), Byte(*screen, x + 10, y + 20, ch)) << k.name;
          ASSERT_EQ(Byte(*c.FlatImage, x, y, ch), Byte(*screen, x + 10, y + 20, ch)) << k.name;
        }
      }
  }
}

TEST(CaptureComposition, ClickSelectionIsTransparentOverTheBlurredBackground) {
  auto screen = MakeScreen(120, 100);
  TCompositionInput in = BaseInput(*screen);
  // One point only: a click without movement.
  in.Strokes[0] = SelectionStroke(TInkKind::Finished, TPoly{{60.5, 50.5}}, TRect{48, 38, 73, 63});  // the pen's repaint bounds
  const TComposedCapture c = ComposeCapture(in);
  ASSERT_TRUE(c.CaptureImage);
  for (int32_t y = 0; y < c.CaptureImage->Height(); ++y)
    for (int32_t x = 0; x < c.CaptureImage->Width(); ++x) ASSERT_EQ(c.CaptureImage->GetPixel(x, y), 0u);
  // The lightening never gives less than 152, so this byte shows the background was lightened.
  EXPECT_GE(Byte(*c.FlatImage, 10, 10, 0), 152);
}

TEST(CaptureComposition, MissingScreenGivesNoImages) {
  TCompositionInput in;
  EXPECT_FALSE(ComposeCapture(in).CaptureImage);
  // A default TDIB counts as no screen, the same as a null pointer.
  TDIB empty;
  in.FrozenScreen = &empty;
  EXPECT_FALSE(ComposeCapture(in).CaptureImage);
}

TEST(CaptureCommit, SecondCommitChangesNothing) {
  auto screen = MakeScreen(100, 80);
  std::unique_ptr<TDIBmp> held;
  int stops = 0, gathers = 0, closes = 0;
  TCommitSteps steps;
  // CaptureHeld reads held, which HandOver fills, so the first commit makes the second one see a
  // held capture.
  steps.CaptureHeld = [&] { return held != nullptr; };
  steps.StopCatchThread = [&] { ++stops; };
  steps.Gather = [&] {
    ++gathers;
    return BaseInput(*screen);
  };
  steps.HandOver = [&](TComposedCapture&& c) { held = std::move(c.CaptureImage); };
  steps.CloseOverlay = [&] { ++closes; };
  EXPECT_TRUE(Commit(steps));
  ASSERT_TRUE(held);
  const TDIBmp* first = held.get();
  // The second call returns false and runs no step: the image, the stop, the gather and the close
  // all stay at one.
  EXPECT_FALSE(Commit(steps));
  EXPECT_EQ(held.get(), first);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(gathers, 1);
  EXPECT_EQ(closes, 1);
}

struct ScaleCase {
  int32_t w, h, pw, ph;
  double scale;
};

TEST(ThumbnailImage, ScaleFitsFortyFivePercentOfThePrimaryScreenAndNeverEnlarges) {
  // 45% of 1920 x 1080 is 864 x 486: a 4000-wide image scales to 864 across, and a 2000-tall image
  // to 486 down.
  const ScaleCase cases[] = {
      {4000, 100, 1920, 1080, 864.0 / 4000},
      {200, 200, 1920, 1080, 1.0},
      {255, 300, 400, 300, 256.0 / 300},  // small screens still allow 256 pixels
      {1000, 2000, 1920, 1080, 486.0 / 2000},
      {0, 0, 1920, 1080, 1.0},
  };
  for (const ScaleCase& k : cases)
    EXPECT_DOUBLE_EQ(ThumbnailScale(k.w, k.h, k.pw, k.ph), k.scale) << k.w << "x" << k.h;
}

TEST(ThumbnailImage, ReducedImageSitsOverASoftShadow) {
  TDIB capture(4000, 100, 32);
  FillRect(capture, capture.BoundsRect(), 0xFF4080C0u, 256);
  // 4000 x 100 at 864/4000 becomes 864 x 21.6, which the test expects as 864 x 22.
  auto thumb = MakeThumbnailImage(capture, capture.BoundsRect(), 1920, 1080);
  ASSERT_TRUE(thumb);
  // The image part starts at (7, 5), and the 18 extra pixels in each direction hold the shadow
  // around it.
  EXPECT_EQ(thumb->Width(), 864 + 18);
  EXPECT_EQ(thumb->Height(), 22 + 18);
  EXPECT_EQ(thumb->GetPixel(7 + 400, 5 + 10), 0xFF4080C0u);
  // The top-left corner lies outside both the image and its shadow: fully transparent.
  EXPECT_EQ(thumb->GetPixel(0, 0), 0u);
  // Below and right of the image part the shadow shows: black, partly transparent.
  const uint32_t shadow = thumb->GetPixel(7 + 864 + 2, 5 + 22 + 2);
  EXPECT_EQ(shadow & 0x00FFFFFFu, 0u);
  EXPECT_GT(shadow >> 24, 0u);
  EXPECT_LT(shadow >> 24, 255u);
}

}  // namespace
}  // namespace capyra
