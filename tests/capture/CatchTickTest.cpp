/*
 * Drives CatchTick and its parts, MascotAlphaAt, EaseView and StepStrokes, one call at a time
 * against TFakeCatchHost, with no thread. The fixture gives a 1920 x 1080 frozen screen with the
 * mascot at its right edge, and BeginFreehand sets up a stroke the way a button press does. The
 * tests cover the mascot's fade curve and its repaints, the view easing back to zoom 1, how points
 * are sampled and how a released stroke finishes. Dirty rects are checked with their clipping, and
 * the pointer is mapped into frozen-screen coordinates.
 */
#include "capture/CatchTick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "FakeCatchHost.h"

namespace capyra {
namespace {

class CatchTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.FrozenWidth = 1920;
    s.FrozenHeight = 1080;
    // 16 pixels from the right edge and centred vertically: (1721, 428), 183 x 224.
    s.MascotRect = MakeSizedRect(1920 - 16 - 183, (1080 - 224) / 2, 183, 224);
  }
  // Starts a freehand stroke at P the way a button press does.
  void BeginFreehand(size_t index, TPointF p, double rate) {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    // Grows the list so index is valid; earlier slots stay as default TInk values.
    if (s.Strokes.size() <= index) s.Strokes.resize(index + 1);
    TInk& k = s.Strokes[index];
    k = TInk{};
    k.Kind = TInkKind::Following;
    k.PenPos = p;
    // Both axes get the same smoother settings and start at p, so the pen begins exactly at the
    // press.
    SmootherInit(k.FilterX, 2, 0.999, rate);
    SmootherInit(k.FilterY, 2, 0.999, rate);
    SmootherReset(k.StateX, p.X);
    SmootherReset(k.StateY, p.Y);
    // Marks this stroke as the one being drawn, the stroke the pointer is sampled into.
    s.ActiveStroke = static_cast<int32_t>(index);
  }
  TOverlayState s;
  TFakeCatchHost host;
};

TEST(MascotFade, OpacityFallsQuicklyFirstAndReachesZeroAtFiveHundred) {
  // r = ln(fade / 50 + 1) / ln 11, opacity = round(255 - 255 r).
  const struct {
    int32_t fade, alpha;
  } cases[] = {{0, 255}, {10, 236}, {50, 181}, {250, 64}, {490, 2}, {500, 0}, {600, 0}};
  // For example fade 50: r = ln 2 / ln 11 ≈ 0.289, and 255 - 73.7 ≈ 181.3 rounds to 181.
  for (const auto& c : cases) EXPECT_EQ(MascotAlphaAt(c.fade), c.alpha) << "fade " << c.fade;
  // The opacity never rises as the fade goes on.
  for (int32_t f = 10; f <= 500; f += 10) EXPECT_LE(MascotAlphaAt(f), MascotAlphaAt(f - 10));
}

TEST_F(CatchTickTest, MascotStaysUntilTheFadeStartsThenVanishesAfterExactlyFiftyTicks) {
  // With no pointer, a tick does nothing but the mascot and the view, so only their effects are
  // counted.
  host.pointerReadable = false;
  for (int i = 0; i < 5; ++i) CatchTick(s, host);
  EXPECT_EQ(s.MascotAlpha.load(), 255);
  EXPECT_TRUE(host.rects.empty());

  StartMascotFade(s);
  StartMascotFade(s);  // a second start does not restart the fade
  for (int i = 1; i <= 50; ++i) {
    CatchTick(s, host);
    if (i < 50) {
      EXPECT_GT(s.MascotAlpha.load(), 0) << "tick " << i;
    }
  }
  EXPECT_EQ(s.MascotAlpha.load(), 0);
  // One repaint of the mascot's rectangle for each of the fifty fading ticks.
  EXPECT_EQ(host.rects.size(), 50u);
  for (const TRect& r : host.rects) EXPECT_EQ(r, s.MascotRect);
  CatchTick(s, host);
  EXPECT_EQ(host.rects.size(), 50u) << "a faded mascot is not repainted";
  // 5 ticks before the fade, 50 during it and 1 after: each call counts a frame.
  EXPECT_EQ(s.FrameCount.load(), 56);
}

TEST_F(CatchTickTest, ZoomBackToOneSnapsExactlyAndTheViewThenSettles) {
  host.pointerReadable = false;
  // Targets are left at their defaults; the loop expects the view to come back to zoom 1 and
  // offset (0, 0).
  s.ShownZoom = 2.0;
  s.ShownOffset = TPointF{300, 200};
  int ticks = 0;
  while (s.ShownZoom != 1.0 && ticks < 100) {
    CatchTick(s, host);
    ++ticks;
  }
  EXPECT_EQ(s.ShownZoom, 1.0);
  EXPECT_LT(ticks, 100);
  // The offsets keep easing until they sit exactly on the target; then repaints stop.
  for (int i = 0; i < 5000 && (s.ShownOffset.X != 0 || s.ShownOffset.Y != 0); ++i) CatchTick(s, host);
  EXPECT_EQ(s.ShownOffset, (TPointF{0, 0}));
  const int repaints = host.wholeViewRepaints.load();
  CatchTick(s, host);
  CatchTick(s, host);
  EXPECT_EQ(host.wholeViewRepaints.load(), repaints);
}

TEST_F(CatchTickTest, ZoomTowardsOtherTargetsMovesByOneFifthWithoutSnapping) {
  s.TargetZoom.store(8.0);
  s.TargetOffsetX.store(100.0);
  {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    EXPECT_TRUE(EaseView(s));
    // One step covers a fifth of the distance: zoom 1 + 0.2 × 7 = 2.4, offset 0 + 0.2 × 100 = 20.
    EXPECT_DOUBLE_EQ(s.ShownZoom, 1.0 + 0.2 * 7.0);
    EXPECT_DOUBLE_EQ(s.ShownOffset.X, 20.0);
    for (int i = 0; i < 12; ++i) EaseView(s);
    // After 13 steps, 7 × 0.8^13 ≈ 0.38 of the distance remains, far above the 0.05 a snap would
    // leave.
    EXPECT_GT(std::fabs(s.ShownZoom - 8.0), 0.05);  // no snap towards targets other than 1
    EXPECT_LT(s.ShownZoom, 8.0);
  }
}

TEST_F(CatchTickTest, ResolvedViewNeedsNoRepaint) {
  std::lock_guard<std::mutex> lock(s.StrokeLock);
  // A fresh state already shows its targets, so EaseView reports that nothing needs repainting.
  EXPECT_FALSE(EaseView(s));
}

TEST_F(CatchTickTest, SingleClickStrokeHasOnePointAndAFortyTwoPixelDirtyRect) {
  const TPointF p{500.5, 400.5};
  BeginFreehand(0, p, 15);
  StepStrokes(s, p, host);
  std::lock_guard<std::mutex> lock(s.StrokeLock);
  ASSERT_EQ(s.Strokes[0].Points.size(), 1u);
  EXPECT_EQ(s.Strokes[0].Points[0], p);
  // Margin = max(round(6), 8) div 2 + 17 = 21 on each side.
  EXPECT_EQ(s.Strokes[0].DirtyRect, (TRect{479, 379, 521, 421}));
  ASSERT_EQ(host.rects.size(), 1u);
  EXPECT_EQ(host.rects[0], s.Strokes[0].DirtyRect);
}

TEST_F(CatchTickTest, ActivePenRestsNearThePointerAndReleasedStrokeFinishesWhenCaughtUp) {
  const TPointF start{100.5, 100.5};
  BeginFreehand(0, start, 15);
  StepStrokes(s, start, host);
  StepStrokes(s, TPointF{101.5, 101.5}, host);  // 1.41 px away: rests
  {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    EXPECT_EQ(s.Strokes[0].Points.size(), 1u);
  }
  const TPointF end{160.5, 100.5};
  for (int i = 0; i < 5; ++i) StepStrokes(s, end, host);
  {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    // The first point plus one for each of the five steps toward the far pointer.
    EXPECT_EQ(s.Strokes[0].Points.size(), 6u);
    EXPECT_GT(s.Strokes[0].PenPos.X, start.X);
    EXPECT_LT(s.Strokes[0].PenPos.X, end.X);  // the pen trails the pointer
    // Setting ActiveStroke to -1 stands for releasing the button: the stroke keeps catching up
    // without taking new pointer positions.
    s.ActiveStroke = -1;                       // released
  }
  int ticks = 0;
  for (; ticks < 500; ++ticks) {
    StepStrokes(s, TPointF{900, 900}, host);  // the pointer no longer matters
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    if (s.Strokes[0].Kind == TInkKind::Finished) break;
  }
  std::lock_guard<std::mutex> lock(s.StrokeLock);
  EXPECT_EQ(s.Strokes[0].Kind, TInkKind::Finished);
  // The finished pen lies within 0.25 px of the last position the pointer held.
  EXPECT_NEAR(s.Strokes[0].PenPos.X, end.X, 0.25);
  EXPECT_NEAR(s.Strokes[0].Points.back().X, end.X, 2.0);
}

TEST_F(CatchTickTest, DirtyRectIsClippedToTheFrozenScreen) {
  const TPointF corner{0.5, 0.5};
  BeginFreehand(0, corner, 15);
  StepStrokes(s, corner, host);
  std::lock_guard<std::mutex> lock(s.StrokeLock);
  // The bounds (0.5 - 21, 0.5 + 21) are clipped at 0 on the low side and cut to 21 on the high
  // side.
  EXPECT_EQ(s.Strokes[0].DirtyRect, (TRect{0, 0, 21, 21}));
}

TEST_F(CatchTickTest, TickSamplesThePointerInFrozenScreenCoordinates) {
  s.ImageOffset = TPoint{1920, 0};  // a monitor left of the primary one
  // Adding ImageOffset gives (100, 50) on the frozen screen; the stroke's target is expected at
  // that pixel's centre, (100.5, 50.5).
  host.pointer = TPoint{-1820, 50};
  BeginFreehand(0, TPointF{100.5, 50.5}, 15);
  CatchTick(s, host);
  std::lock_guard<std::mutex> lock(s.StrokeLock);
  EXPECT_EQ(s.Strokes[0].TargetPos, (TPointF{100.5, 50.5}));
  EXPECT_EQ(s.Strokes[0].Points.size(), 1u);
}

TEST_F(CatchTickTest, UnreadablePointerSkipsOnlyTheSampling) {
  host.pointerReadable = false;
  BeginFreehand(0, TPointF{10.5, 10.5}, 15);
  StartMascotFade(s);
  CatchTick(s, host);
  std::lock_guard<std::mutex> lock(s.StrokeLock);
  EXPECT_TRUE(s.Strokes[0].Points.empty());
  EXPECT_LT(s.MascotAlpha.load(), 255);
  // The tick was still counted and the fade advanced; only the stroke got no point.
  EXPECT_EQ(s.FrameCount.load(), 1);
}

}  // namespace
}  // namespace capyra
