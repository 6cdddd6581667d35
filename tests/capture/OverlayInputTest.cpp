#include "capture/OverlayInput.h"

#include <gtest/gtest.h>

#include "FakeOverlayDesk.h"
#include "capture/CatchTick.h"
#include "capture/Strokes.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {
namespace {

namespace keys = overlay_keys;

class OverlayInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MagnifierFilter = TMagnifierFilter::Nearest;
    picture = std::make_unique<TDIB>(640, 480, 24);
    FillRect(*picture, picture->BoundsRect(), 0xFF808080u, 256);
    s.FrozenWidth = 640;
    s.FrozenHeight = 480;
    s.Picture = picture.get();
    s.MascotRect = MakeSizedRect(640 - 16 - 183, (480 - 224) / 2, 183, 224);
    desk.monitors = {TRect{0, 0, 640, 480}};
  }
  // The view as the paint would map it once the easing has arrived.
  void SettleView() {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    s.ShownZoom = s.TargetZoom.load();
    s.ShownOffset = TPointF{s.TargetOffsetX.load(), s.TargetOffsetY.load()};
    s.Paint = TViewMapping{s.ShownZoom, s.ShownOffset};
  }
  size_t StrokeCount() {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    return s.Strokes.size();
  }
  std::unique_ptr<TDIB> picture;
  TOverlayState s;
  TFakeOverlayDesk desk;
  TOverlayInput input{s, desk};
};

TEST_F(OverlayInputTest, ZoomKeysStepThroughTheTable) {
  const struct {
    double start;
    uint32_t key;
    std::vector<double> zooms;
  } cases[] = {
      {1, keys::PageUp, {2, 4, 8, 16, 32, 32}},
      {32, keys::PageDown, {16, 8, 4, 2, 1, 1}},
      {3, keys::PageDown, {2}},  // round(1.5)
      {5, keys::PageDown, {2}},  // round(2.5), halves to even
      {4, keys::End, {1}},
      {1, keys::Home, {32}},
      {31, keys::Add, {32, 32}},
      {2, keys::Subtract, {1, 1}},
  };
  for (const auto& c : cases) {
    s.TargetZoom.store(c.start);
    for (double z : c.zooms) {
      input.KeyDown(c.key, 0);
      EXPECT_EQ(s.TargetZoom.load(), z) << "key " << c.key << " from " << c.start;
    }
  }
}

TEST_F(OverlayInputTest, ZoomSoundsPlayWhenTheTargetLeavesOrReturnsToOne) {
  input.KeyDown(keys::PageUp, 0);
  input.KeyDown(keys::PageUp, 0);
  input.KeyDown(keys::End, 0);
  input.KeyDown(keys::End, 0);
  EXPECT_EQ(desk.sounds, (std::vector<std::string>{"ZoomIn.wav", "ZoomOut.wav"}));
}

TEST_F(OverlayInputTest, WheelChangesThePenAtZoomOneAndZoomsWithCtrl) {
  for (int i = 0; i < 30; ++i) input.MouseWheel(0, 120);
  EXPECT_EQ(s.PenSize.load(), 17.0f);
  EXPECT_EQ(s.TargetZoom.load(), 1.0);
  EXPECT_TRUE(desk.sounds.empty());
  for (int i = 0; i < 40; ++i) input.MouseWheel(0, -120);
  EXPECT_EQ(s.PenSize.load(), 1.0f);
  input.MouseWheel(0, 120);  // one notch of three lines: 0.6 points
  EXPECT_FLOAT_EQ(s.PenSize.load(), 1.6f);
  EXPECT_FLOAT_EQ(s.PenWidth.load(), 1.6f);  // 96 pixels per inch

  input.MouseWheel(kCtrlHeld, 120);
  EXPECT_EQ(s.TargetZoom.load(), 2.0);
  EXPECT_EQ(desk.sounds, (std::vector<std::string>{"ZoomIn.wav"}));
  input.MouseWheel(0, 120);  // magnified: the wheel zooms even without Ctrl
  EXPECT_EQ(s.TargetZoom.load(), 3.0);
  input.MouseWheel(0, 0);
  EXPECT_EQ(s.TargetZoom.load(), 3.0);
}

TEST_F(OverlayInputTest, ZoomModeOpensCentredOnTheNearestMonitorShowingThePixelUnderThePointer) {
  s.ZoomMode = true;
  s.ImageOffset = TPoint{0, 0};
  desk.monitors = {TRect{0, 0, 1280, 1024}, TRect{1280, 0, 2560, 1024}};
  s.FrozenWidth = 2560;
  s.FrozenHeight = 1024;
  desk.pointer = TPoint{1500, 300};
  input.SetZoom(true, nullptr, 8);
  EXPECT_EQ(s.TargetZoom.load(), 8.0);
  ASSERT_EQ(desk.pointerMoves.size(), 1u);
  EXPECT_EQ(desk.pointerMoves[0], (TPoint{1920, 512}));
  SettleView();
  EXPECT_EQ(ViewToImage(s.Paint, 1920, 512), (TPoint{1500, 300}));
  EXPECT_EQ(desk.sounds, (std::vector<std::string>{"ZoomIn.wav"}));
  EXPECT_EQ(desk.cursors.back(), TOverlayCursor::SizeAll);
}

// A Wayland compositor lets no program move the pointer: the zoom then keeps the pixel
// under the pointer where it is.
TEST_F(OverlayInputTest, ZoomModeKeepsThePointerPixelInPlaceWhereThePointerCannotMove) {
  s.ZoomMode = true;
  desk.pointerMovable = false;
  desk.monitors = {TRect{0, 0, 1280, 1024}, TRect{1280, 0, 2560, 1024}};
  s.FrozenWidth = 2560;
  s.FrozenHeight = 1024;
  desk.pointer = TPoint{1500, 300};
  input.SetZoom(true, nullptr, 8);
  EXPECT_EQ(s.TargetZoom.load(), 8.0);
  EXPECT_TRUE(desk.pointerMoves.empty());
  SettleView();
  EXPECT_EQ(ViewToImage(s.Paint, 1500, 300), (TPoint{1500, 300}));
}

// A Wayland overlay hears where the pointer is only once it enters a surface: the zoomed
// capture waits for that first move, then opens on the pixel under the pointer.
TEST_F(OverlayInputTest, ZoomCentredOnThePointerWaitsUntilThePointerIsKnown) {
  s.ZoomMode = true;
  desk.pointerMovable = false;
  desk.pointerReadable = false;
  desk.monitors = {TRect{0, 0, 1280, 1024}};
  s.FrozenWidth = 1280;
  s.FrozenHeight = 1024;
  input.SetZoom(true, nullptr, 8);
  EXPECT_EQ(s.TargetZoom.load(), 1.0) << "no zoom around a point nobody knows";
  desk.pointerReadable = true;
  desk.pointer = TPoint{640, 200};
  input.MouseMove(0, 640, 200);
  EXPECT_EQ(s.TargetZoom.load(), 8.0);
  SettleView();
  EXPECT_EQ(ViewToImage(s.Paint, 640, 200), (TPoint{640, 200}));
  input.MouseMove(0, 600, 200);  // later moves only move
  EXPECT_EQ(s.TargetZoom.load(), 8.0);
  EXPECT_EQ(desk.sounds, (std::vector<std::string>{"ZoomIn.wav"}));
}

// The worker starts easing towards the new zoom as soon as it is set; the point under the
// pointer is still taken from the view the user saw before the key.
TEST_F(OverlayInputTest, ZoomModeCentresThePointerPixelEvenWhenTheWorkerTicksMeanwhile) {
  s.ZoomMode = true;
  desk.monitors = {TRect{0, 0, 1024, 768}};
  s.FrozenWidth = 1024;
  s.FrozenHeight = 768;
  desk.pointer = TPoint{300, 230};
  desk.whileReadingPointer = [&] {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    s.ShownZoom = 1 + 0.2 * (s.TargetZoom.load() - 1);  // one easing step
  };
  input.SetZoom(true, nullptr, 8);
  desk.whileReadingPointer = nullptr;
  SettleView();
  EXPECT_EQ(ViewToImage(s.Paint, 512, 384), (TPoint{300, 230}));
}

TEST_F(OverlayInputTest, ZoomKeepsThePicturePointUnderThePointer) {
  desk.pointer = TPoint{200, 100};
  input.KeyDown(keys::PageUp, 0);
  SettleView();
  EXPECT_EQ(ViewToImage(s.Paint, 200, 100), (TPoint{200, 100}));
  desk.pointer = TPoint{300, 150};
  input.KeyDown(keys::PageUp, 0);
  SettleView();
  const TPoint before = ViewToImage(TViewMapping{2, TPointF{200, 100}}, 300, 150);
  EXPECT_EQ(ViewToImage(s.Paint, 300, 150), before);
}

TEST_F(OverlayInputTest, UnreadablePointerStillZoomsButKeepsTheOffsets) {
  desk.pointerReadable = false;
  s.TargetOffsetX.store(7);
  input.KeyDown(keys::PageUp, 0);
  EXPECT_EQ(s.TargetZoom.load(), 2.0);
  EXPECT_EQ(s.TargetOffsetX.load(), 7.0);
}

TEST_F(OverlayInputTest, RightClickInZoomModeGoesToOneThenCancels) {
  s.ZoomMode = true;
  input.SetZoom(false, nullptr, 4);
  SettleView();
  input.MouseDown(TMouseButton::Right, 0, 100, 100);
  input.MouseUp(TMouseButton::Right, 0, 100, 100);
  EXPECT_EQ(s.TargetZoom.load(), 1.0);
  EXPECT_EQ(desk.cancels, 0);
  input.MouseDown(TMouseButton::Right, 0, 100, 100);
  EXPECT_EQ(desk.cancels, 0) << "the press alone does not cancel";
  input.MouseUp(TMouseButton::Right, 0, 100, 100);
  EXPECT_EQ(desk.cancels, 1);
  EXPECT_EQ(desk.commits, 0);
}

TEST_F(OverlayInputTest, MiddleButtonSwitchesTheMagnifierFilterOnlyWhenMagnified) {
  input.MouseDown(TMouseButton::Middle, 0, 10, 10);
  EXPECT_EQ(MagnifierFilter, TMagnifierFilter::Nearest);
  EXPECT_EQ(s.DragState, TDragState::Idle);
  s.TargetZoom.store(2);
  input.MouseDown(TMouseButton::Middle, 0, 10, 10);
  EXPECT_EQ(MagnifierFilter, TMagnifierFilter::Cubic);
  input.MouseDown(TMouseButton::Middle, 0, 10, 10);
  EXPECT_EQ(MagnifierFilter, TMagnifierFilter::Nearest);
}

TEST_F(OverlayInputTest, PinchZoomsByDoublingPer128Pixels) {
  const struct {
    double start;
    int32_t wider;
    double zoom;
  } cases[] = {{2, 256, 8}, {2, 128, 4}, {1, 128, 2}, {4, -256, 1}, {8, 100000, 32}, {2, -100000, 1}};
  for (const auto& c : cases) {
    s.TargetZoom.store(c.start);
    TGestureEvent g{TGestureKind::Zoom, TPoint{300, 200}, true, false, 400, {}};
    EXPECT_TRUE(input.Gesture(g));
    g.Begin = false;
    g.Distance = 400 + c.wider;
    input.Gesture(g);
    g.End = true;
    input.Gesture(g);
    EXPECT_EQ(s.TargetZoom.load(), c.zoom) << "from " << c.start << " wider by " << c.wider;
    EXPECT_EQ(s.DragState, TDragState::Idle);
  }
}

TEST_F(OverlayInputTest, TwoFingerTapZoomsOutOrCommits) {
  s.TargetZoom.store(4);
  EXPECT_TRUE(input.Gesture(TGestureEvent{TGestureKind::TwoFingerTap, {}, true, true, 0, {}}));
  EXPECT_EQ(s.TargetZoom.load(), 1.0);
  EXPECT_EQ(desk.commits, 0);
  input.Gesture(TGestureEvent{TGestureKind::TwoFingerTap, {}, true, true, 0, {}});
  EXPECT_EQ(desk.commits, 1);
  EXPECT_FALSE(input.Gesture(TGestureEvent{TGestureKind::Other, {}, true, true, 0, {}}));
}

TEST_F(OverlayInputTest, PressAndTapDragsARectangleSelection) {
  TGestureEvent g{TGestureKind::PressAndTap, TPoint{50, 60}, true, false, 0, TPoint{50, 60}};
  input.Gesture(g);
  EXPECT_EQ(s.DragState, TDragState::Select);
  g.Begin = false;
  g.Location = TPoint{150, 100};
  input.Gesture(g);
  {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    EXPECT_EQ(s.Strokes[0].Kind, TInkKind::Rectangle);
    EXPECT_EQ(s.Strokes[0].Points[2], (TPointF{150.5, 100.5}));
  }
  g.End = true;
  input.Gesture(g);
  EXPECT_EQ(desk.commits, 1);
}

TEST_F(OverlayInputTest, ButtonsAndTouchChooseSelectionOrAnnotation) {
  const struct {
    TMouseButton button;
    uint32_t shift;
    TDragState drag;
  } cases[] = {
      {TMouseButton::Left, 0, TDragState::Select},
      {TMouseButton::Right, 0, TDragState::Annotate},
      {TMouseButton::Left, kAltHeld, TDragState::Annotate},
      {TMouseButton::Left, kTouchInput, TDragState::Annotate},   // a finger draws ink
      {TMouseButton::Right, kTouchInput, TDragState::Select},    // its secondary action selects
      {TMouseButton::Left, kAltHeld | kTouchInput, TDragState::Select},
  };
  for (const auto& c : cases) {
    const size_t before = StrokeCount();
    input.MouseDown(c.button, c.shift, 100, 100);
    EXPECT_EQ(s.DragState, c.drag) << static_cast<int>(c.button) << " shift " << c.shift;
    EXPECT_EQ(StrokeCount(), before + (c.drag == TDragState::Annotate ? 1 : 0));
    {
      std::lock_guard<std::mutex> lock(s.StrokeLock);
      EXPECT_EQ(s.ActiveStroke, c.drag == TDragState::Annotate ? static_cast<int32_t>(s.Strokes.size()) - 1 : 0);
    }
    s.DragState = TDragState::Idle;  // as a release would, without committing
  }
}

TEST_F(OverlayInputTest, AClickSelectsOnePointWhoseDirtyRectIsAtLeast42Wide) {
  input.MouseDown(TMouseButton::Left, 0, 300, 200);
  input.MouseUp(TMouseButton::Left, 0, 300, 200);
  EXPECT_EQ(desk.commits, 1);
  std::lock_guard<std::mutex> lock(s.StrokeLock);
  ASSERT_EQ(s.Strokes[0].Points.size(), 1u);
  EXPECT_EQ(s.Strokes[0].Points[0], (TPointF{300.5, 200.5}));
  EXPECT_GE(s.Strokes[0].DirtyRect.Width(), 42);
  EXPECT_GE(s.Strokes[0].DirtyRect.Height(), 42);
  EXPECT_EQ(s.ActiveStroke, -1);
}

TEST_F(OverlayInputTest, CtrlDragMakesARectangleWhoseBoundsAreTheCornerPixels) {
  input.MouseDown(TMouseButton::Left, kCtrlHeld, 10, 20);
  input.MouseMove(kCtrlHeld, 40, 5);
  {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    const TInk& k = s.Strokes[0];
    EXPECT_EQ(k.Kind, TInkKind::Rectangle);
    EXPECT_EQ(k.Points, (TPoly{{10.5, 20.5}, {40.5, 20.5}, {40.5, 5.5}, {10.5, 5.5}}));
    // Margin 21 around the rounded corners (10, 6) and (40, 20), halves to even, clipped
    // to the picture at the left and top.
    EXPECT_EQ(k.DirtyRect, (TRect{0, 0, 61, 41}));
  }
  RectStrokeBounds(s, 0);
  std::lock_guard<std::mutex> lock(s.StrokeLock);
  EXPECT_EQ(s.Strokes[0].DirtyRect, (TRect{10, 5, 41, 21}));
}

TEST_F(OverlayInputTest, BackspaceRemovesOnlyAnnotationsNewestFirst) {
  input.KeyDown(keys::Back, 0);
  EXPECT_EQ(StrokeCount(), 1u) << "the selection is never removed";
  EXPECT_EQ(desk.wholeRepaints, 0);
  for (int i = 0; i < 2; ++i) {
    input.MouseDown(TMouseButton::Right, kCtrlHeld, 10 + i, 10);
    input.MouseUp(TMouseButton::Right, 0, 10 + i, 10);
  }
  ASSERT_EQ(StrokeCount(), 3u);
  input.KeyDown(keys::Delete, 0);
  ASSERT_EQ(StrokeCount(), 2u);
  {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    EXPECT_EQ(s.Strokes[1].Points[0], (TPointF{10.5, 10.5}));
  }
  input.KeyDown(keys::Back, 0);
  input.KeyDown(keys::Back, 0);
  EXPECT_EQ(StrokeCount(), 1u);
  EXPECT_EQ(desk.commits, 0);
}

TEST_F(OverlayInputTest, BackspaceWhileDrawingEndsTheStrokeFirst) {
  // Freehand: the worker keeps stepping strokes afterwards.
  input.MouseDown(TMouseButton::Right, 0, 100, 100);
  input.KeyDown(keys::Back, 0);
  {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    EXPECT_EQ(s.Strokes.size(), 1u);
    EXPECT_EQ(s.ActiveStroke, -1);
  }
  StepStrokes(s, TPointF{150.5, 100.5}, desk);
  input.MouseMove(0, 160, 100);
  input.MouseUp(TMouseButton::Right, 0, 160, 100);
  EXPECT_EQ(StrokeCount(), 1u);
  EXPECT_EQ(desk.commits, 0);

  // A rectangle annotation being dragged: the moves no longer touch the list.
  input.MouseDown(TMouseButton::Right, kCtrlHeld, 100, 100);
  input.KeyDown(keys::Back, 0);
  input.MouseMove(kCtrlHeld, 200, 200);
  input.MouseUp(TMouseButton::Right, 0, 200, 200);
  std::lock_guard<std::mutex> lock(s.StrokeLock);
  EXPECT_EQ(s.Strokes.size(), 1u);
  EXPECT_TRUE(s.Strokes[0].Points.empty());
  EXPECT_EQ(s.ActiveStroke, -1);
}

TEST_F(OverlayInputTest, HoveringAUniformRedAreaPutsItsColourOnTheClipboardOnce) {
  FillRect(*picture, MakeRect(100, 100, 200, 200), 0xFFFF0000u, 256);
  s.TargetZoom.store(4);
  SettleView();
  for (int x = 400; x < 420; ++x) input.MouseMove(0, x, 420);  // image x 100..104, y 105
  EXPECT_EQ(desk.clipboard, (std::vector<std::string>{"0000FF"}));
  EXPECT_EQ(s.SampleColor, 0x0000FFu);
  input.MouseMove(0, 0, 0);  // over grey: one more text
  EXPECT_EQ(desk.clipboard, (std::vector<std::string>{"0000FF", "808080"}));
}

TEST_F(OverlayInputTest, SampleRectangleMeasuresTheMeanAndArrowKeysMoveItsEdge) {
  FillRect(*picture, MakeRect(10, 20, 12, 24), 0xFF0000FFu, 256);  // blue: two of three columns
  s.TargetZoom.store(2);
  SettleView();
  desk.pointer = TPoint{20, 40};
  input.MouseDown(TMouseButton::Left, kCtrlHeld, 20, 40);
  EXPECT_EQ(s.DragState, TDragState::Sample);
  EXPECT_EQ(desk.sounds.back(), "Blip.wav (kept)");
  input.MouseMove(kCtrlHeld, 24, 46);
  EXPECT_EQ(s.SampleCorners, (TSampleCorners{10, 20, 12, 23}));
  EXPECT_EQ(NormalizedSample(s.SampleCorners), (TRect{10, 20, 13, 24}));
  // Blue 255 in two of three columns, grey 128 in the third: round((510 + 128) / 3) = 213.
  EXPECT_EQ(s.SampleColor, 0xD52B2Bu);
  input.MouseUp(TMouseButton::Left, 0, 24, 46);
  EXPECT_EQ(desk.sounds.back(), "DoubleBlip.wav");
  EXPECT_EQ(desk.commits, 0);
  input.KeyDown(keys::Left, 0);
  input.KeyDown(keys::Down, 0);
  EXPECT_EQ(s.SampleCorners, (TSampleCorners{10, 20, 11, 24}));
  // Numpad 7 moves the first corner to the pixel under the pointer.
  desk.pointer = TPoint{10, 10};
  input.KeyDown(keys::Numpad7, 0);
  EXPECT_EQ(s.SampleCorners, (TSampleCorners{5, 5, 11, 24}));
  // Hovering no longer moves an area sample.
  input.MouseMove(0, 300, 300);
  EXPECT_EQ(s.SampleCorners, (TSampleCorners{5, 5, 11, 24}));
}

TEST_F(OverlayInputTest, SampleOutsideThePictureGivesColourZero) {
  s.TargetZoom.store(2);
  s.SampleCorners = TSampleCorners{700, 10, 700, 10};
  input.UpdateSample();
  EXPECT_EQ(s.SampleColor, 0u);
  EXPECT_EQ(desk.clipboard, (std::vector<std::string>{"000000"}));
  input.MoveSampleEdges(0, 0, 0, 0);  // same clipped rectangle: nothing new
  EXPECT_EQ(desk.clipboard.size(), 1u);
}

TEST_F(OverlayInputTest, ArrowKeysWithoutASampleDoNothing) {
  input.KeyDown(keys::Left, 0);
  EXPECT_FALSE(s.SampleCorners.Exists());
  EXPECT_EQ(desk.wholeRepaints, 0);
}

TEST_F(OverlayInputTest, EnterAndSpaceCommitEscCancels) {
  const struct {
    uint32_t key;
    int commits, cancels;
  } cases[] = {{keys::Return, 1, 0}, {keys::Space, 1, 0}, {keys::Escape, 0, 1}, {0x41, 0, 0}};
  for (const auto& c : cases) {
    desk.commits = desk.cancels = 0;
    input.KeyDown(c.key, 0);
    EXPECT_EQ(desk.commits, c.commits) << c.key;
    EXPECT_EQ(desk.cancels, c.cancels) << c.key;
  }
}

TEST_F(OverlayInputTest, PressesDuringADragAreIgnored) {
  input.MouseDown(TMouseButton::Right, 0, 10, 10);
  const size_t n = StrokeCount();
  input.MouseDown(TMouseButton::Left, 0, 20, 20);
  EXPECT_EQ(s.DragState, TDragState::Annotate);
  EXPECT_EQ(StrokeCount(), n);
}

TEST(SampleColorText, IsSixUpperCaseDigitsBlueFirst) {
  EXPECT_EQ(SampleColorText(0x0000FFu), "0000FF");  // pure red in platform order
  EXPECT_EQ(SampleColorText(0xFF5040u), "FF5040");
  EXPECT_EQ(SampleColorText(0xFFFFFFu), "FFFFFF");
  EXPECT_EQ(SampleColorText(0xA0B0Cu), "0A0B0C");
}

}  // namespace
}  // namespace capyra
