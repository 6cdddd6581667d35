// From what the user draws on the overlay to the capture images: strokes made by the
// overlay's own handlers and worker step, read back by the composition as the overlay
// hands them over, so the images come out as drawn.
#include <gtest/gtest.h>

#include <vector>

#include "FakeOverlayDesk.h"
#include "capture/Annotations.h"
#include "capture/CaptureComposition.h"
#include "capture/CatchTick.h"
#include "capture/OverlayInput.h"
#include "capture/ScreenGrab.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {
namespace {

constexpr uint32_t kGrey = 0xFF808080u;

struct TDrag {
  TMouseButton button;
  uint32_t shift;
  std::vector<TPoint> path;  // client pixels, the first is the press
};

class OverlayCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_unique<TDIB>(640, 480, 24);
    FillRect(*screen, screen->BoundsRect(), kGrey, 256);
    s.FrozenWidth = 640;
    s.FrozenHeight = 480;
    s.Picture = screen.get();
    s.MascotRect = MakeSizedRect(640 - 16 - 183, (480 - 224) / 2, 183, 224);
    desk.monitors = {TRect{0, 0, 640, 480}};
    CaptureArea = screen->BoundsRect();
    DesktopOrigin = TPoint{0, 0};
  }

  // Runs the worker's stroke step until every freehand stroke has caught up with the
  // pointer and finished.
  void Settle(TPoint pointer) {
    for (int i = 0; i < 400; ++i) StepStrokes(s, TPointF{pointer.X + 0.5, pointer.Y + 0.5}, desk);
  }

  void Draw(const TDrag& d) {
    input.MouseDown(d.button, d.shift, d.path[0].X, d.path[0].Y);
    for (size_t i = 1; i < d.path.size(); ++i) {
      input.MouseMove(d.shift, d.path[i].X, d.path[i].Y);
      Settle(d.path[i]);
    }
    input.MouseUp(d.button, d.shift, d.path.back().X, d.path.back().Y);
    Settle(d.path.back());
  }

  TComposedCapture Compose() { return ComposeCapture(OverlayCompositionInput(s, screen.get(), 1920, 1080)); }

  TRect SelectionDirtyRect() {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    return s.Strokes[0].DirtyRect;
  }

  std::unique_ptr<TDIB> screen;
  TOverlayState s;
  TFakeOverlayDesk desk;
  TOverlayInput input{s, desk};
};

TEST_F(OverlayCommitTest, SelectionGivesTheImageSizeTheUserDrew) {
  struct Case {
    const char* name;
    TDrag selection;
    TRect expected;  // the output rectangle; empty: the repaint bounds plus 32
  };
  const Case cases[] = {
      {"rectangle", {TMouseButton::Left, kCtrlHeld, {{450, 300}, {590, 350}}}, {450, 300, 591, 351}},
      {"rectangle dragged up and left", {TMouseButton::Left, kCtrlHeld, {{300, 200}, {100, 120}}}, {100, 120, 301, 201}},
      {"ten by ten rectangle", {TMouseButton::Left, kCtrlHeld, {{200, 200}, {209, 209}}}, {200, 200, 210, 210}},
      {"lasso", {TMouseButton::Left, 0, {{200, 150}, {300, 150}, {300, 250}, {200, 250}, {200, 160}}}, {}},
  };
  for (const Case& k : cases) {
    SetUp();
    s.Strokes = std::vector<TInk>(1);
    Draw(k.selection);
    TRect expected = k.expected;
    if (expected.IsEmpty()) {
      const TRect d = SelectionDirtyRect();
      expected = TRect{d.Left - 32, d.Top - 32, d.Right + 32, d.Bottom + 32};
    }
    const TComposedCapture c = Compose();
    ASSERT_TRUE(c.CaptureImage) << k.name;
    EXPECT_EQ(c.OutputRect, expected) << k.name;
    EXPECT_EQ(c.CaptureImage->Width(), expected.Width()) << k.name;
    EXPECT_EQ(c.CaptureImage->Height(), expected.Height()) << k.name;
    EXPECT_EQ(c.FlatImage->Width(), expected.Width()) << k.name;
    EXPECT_EQ(c.FlatImage->Height(), expected.Height()) << k.name;
  }
}

TEST_F(OverlayCommitTest, EveryInkStrokeShowsOnBothImages) {
  Draw({TMouseButton::Left, kCtrlHeld, {{100, 100}, {400, 300}}});
  // Three strokes with the right button, all inside the rectangle, none on another.
  const std::vector<TDrag> ink = {
      {TMouseButton::Right, 0, {{150, 150}, {200, 150}}},
      {TMouseButton::Right, 0, {{150, 200}, {200, 200}}},
      {TMouseButton::Right, 0, {{150, 250}, {200, 250}}},
  };
  for (const TDrag& d : ink) Draw(d);
  const TComposedCapture c = Compose();
  ASSERT_TRUE(c.CaptureImage && c.FlatImage);
  ASSERT_EQ(c.OutputRect, (TRect{100, 100, 401, 301}));
  const uint32_t color = AnnotationColor(CurrentPen(s));
  for (size_t i = 0; i < ink.size(); ++i) {
    const int32_t x = 175 - 100, y = ink[i].path[0].Y - 100;
    EXPECT_EQ(c.CaptureImage->GetPixel(x, y), color) << "stroke " << i;
    const uint8_t* flat = c.FlatImage->ScanLine(y) + x * 3;
    EXPECT_EQ((uint32_t{flat[2]} << 16) | (uint32_t{flat[1]} << 8) | flat[0], color & 0xFFFFFFu) << "stroke " << i;
  }
  // Between the strokes the screen shows, untouched.
  EXPECT_EQ(c.CaptureImage->GetPixel(175 - 100, 175 - 100), kGrey);
}

}  // namespace
}  // namespace capyra
