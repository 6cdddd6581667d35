#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "capture/ThumbnailImage.h"
#include "gfx/kernels/InterpolationCodes.h"
#include "gfx/ops/PixelOps.h"
#include "gfx/ops/Warp.h"
#include "thumb/ThumbForm.h"
#include "ui/AnimClock.h"

namespace capyra {
namespace {

constexpr int32_t kInterval = 16;

class TFakeDesk : public TThumbDesk {
 public:
  TPoint PointerPos() const override { return pointer; }
  bool DragRunning() const override { return dragging; }
  TRect MainBounds() const override { return main; }
  TRect MainMonitor() const override { return monitor; }
  int32_t MainClientMiddleY() const override { return (main.Top + main.Bottom) / 2; }
  bool MainVisible() const override { return mainVisible; }
  bool MainActive() const override { return mainActive; }
  bool ScreenSaverOn() const override { return screenSaver; }
  void RaiseMain() override { ++raises; }
  void DragOut() override {
    ++drags;
    if (onDrag) onDrag();
  }
  bool IsCurrentThumb(const TThumbForm* t) const override { return t == current; }
  void ForgetThumb(const TThumbForm* t) override {
    forgotten.push_back(t);
    if (t == current) current = nullptr;
  }

  TPoint pointer{};
  bool dragging = false;
  TRect main{200, 300, 700, 700};
  TRect monitor{0, 0, 1920, 1080};
  bool mainVisible = true;
  bool mainActive = true;
  bool screenSaver = false;
  int raises = 0, drags = 0;
  std::function<void()> onDrag;
  const TThumbForm* current = nullptr;
  std::vector<const TThumbForm*> forgotten;
};

// The window: closing frees the form when its close handler says so, as the desktop does.
class TFakeThumbWindow : public TLayeredWindowHost {
 public:
  bool HasWindow() const override { return true; }
  bool IsVisible() const override { return visible; }
  void SetVisible(bool v) override { visible = v; }
  void RequestPaint() override {}
  void Push(const TLayeredPush& p) override {
    pushes.push_back(p.ConstAlpha);
    dirty.push_back(p.Dirty);
  }
  void MoveOpaque(const TRect&) override {}
  void DrawOpaque(const TDIB&) override {}
  void ApplyStyle(const TWindowStyle&) override {}
  void SetInputArea(const TRect& area) override { inputArea = area; }
  void Close() override {
    ++closes;
    visible = false;
    if (form && form->FormCloseFrees()) {
      delete form;
      form = nullptr;
    }
  }
  bool visible = true;
  int closes = 0;
  std::vector<int32_t> pushes;
  std::vector<TRect> dirty;  // of each push, buffer coordinates
  TRect inputArea{};
  TThumbForm* form = nullptr;
};

std::unique_ptr<TDIB> Picture(int32_t w, int32_t h) {
  auto b = std::make_unique<TDIB>(w, h, 32);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t g = static_cast<uint32_t>((x * 7 + y * 3) & 0xFF);
      b->SetPixel(x, y, 0xFF000000u | (g << 16) | ((255 - g) << 8) | ((x ^ y) & 0xFF));
    }
  return b;
}

struct TThumbFixture {
  explicit TThumbFixture(int32_t w = 118, int32_t h = 98, TPointF start = {900, 500}) {
    AnimSetFramePeriod(kInterval);
    auto image = Picture(w, h);
    form = new TThumbForm(desk, image, start);
    window.form = form;
    form->SetHost(&window);
    desk.current = form;
  }
  ~TThumbFixture() { delete window.form; }
  void Ticks(int n, int32_t skipped = 0) {
    for (int i = 0; i < n; ++i) window.form->Tick(skipped, kInterval);
  }
  TPointF Centre() const {
    TPointF c;
    for (const TPointF& p : form->Corners) c = {c.X + p.X / 4, c.Y + p.Y / 4};
    return c;
  }
  TFakeDesk desk;
  TFakeThumbWindow window;
  TThumbForm* form;
};

TEST(ThumbForm, ShownAtOneToOneWithTheShadowBorder) {
  struct Case {
    int32_t w, h;
    int32_t thumbW, thumbH;
  } cases[] = {
      {100, 80, 118, 98},     // small: never enlarged
      {255, 255, 273, 273},
      {4000, 100, 882, 40},   // 864 x 22 on a 1920 x 1080 primary
      {1920, 1080, 882, 504},
  };
  for (const Case& c : cases) {
    TDIB capture(c.w, c.h, 32);
    FillRect(capture, capture.BoundsRect(), 0xFF204060u, 256);
    auto image = MakeThumbnailImage(capture, capture.BoundsRect(), 1920, 1080);
    ASSERT_TRUE(image);
    TFakeDesk desk;
    TThumbForm form(desk, image, TPointF{500, 500});
    EXPECT_FALSE(image) << "the form takes the image over";
    ASSERT_TRUE(form.FullImage());
    EXPECT_EQ(form.FullImage()->Width(), c.thumbW) << c.w << "x" << c.h;
    EXPECT_EQ(form.FullImage()->Height(), c.thumbH) << c.w << "x" << c.h;
    form.Tick(0, kInterval);
    EXPECT_DOUBLE_EQ(form.HalfWidth * 2, c.thumbW);
    EXPECT_DOUBLE_EQ(form.HalfHeight * 2, c.thumbH);
  }
}

TEST(ThumbForm, RestingPlaceBesideTheMainWindow) {
  const TRect full{0, 0, 1920, 1080};
  struct Case {
    const char* what;
    TRect main, monitor;
    int32_t middleY;
    TPointF centre;
  } cases[] = {
      {"left half: to the right", {100, 100, 500, 400}, full, 250, {710, 250}},
      {"right half: to the left", {1400, 100, 1800, 400}, full, 250, {1190, 250}},
      {"exactly centred goes left", {760, 100, 1160, 400}, full, 250, {550, 250}},
      {"one pixel left of centre goes right", {759, 100, 1159, 400}, full, 250, {1369, 250}},
      {"right monitor edge", {0, 0, 1800, 600}, full, 300, {1772, 300}},
      {"left monitor edge", {100, 0, 1900, 600}, full, 300, {148, 300}},
      {"above the top bound", {100, 0, 500, 40}, full, 10, {710, 90}},
      {"below the bottom bound", {100, 1000, 500, 1080}, full, 1075, {710, 990}},
      {"second monitor", {2000, 100, 2400, 400}, {1920, 0, 3840, 1080}, 250, {2610, 250}},
      {"monitor left of the primary", {-500, 100, -100, 400}, {-1920, 0, 0, 1080}, 250, {-710, 250}},
      // lo = 90 > hi = 10: lo above it, hi for everything else.
      {"short monitor, above", {100, 0, 500, 100}, {0, 0, 1920, 100}, 5, {710, 90}},
      {"short monitor, between", {100, 0, 500, 100}, {0, 0, 1920, 100}, 50, {710, 90}},
      {"short monitor, at lo", {100, 0, 500, 100}, {0, 0, 1920, 100}, 90, {710, 10}},
      {"short monitor, below", {100, 0, 500, 100}, {0, 0, 1920, 100}, 95, {710, 10}},
  };
  for (const Case& c : cases) {
    const TPointF p = ThumbRestingCentre(c.main, c.monitor, c.middleY, 100, 50);
    EXPECT_DOUBLE_EQ(p.X, c.centre.X) << c.what;
    EXPECT_DOUBLE_EQ(p.Y, c.centre.Y) << c.what;
  }
}

TEST(ThumbForm, DragThreshold) {
  struct Case {
    TPoint to;
    bool drags;
  } cases[] = {
      {{0, 0}, false}, {{8, 0}, false}, {{0, -8}, false}, {{8, 8}, false}, {{-8, 8}, false},
      {{9, 0}, true},  {{0, -9}, true}, {{-9, 3}, true},  {{2, 9}, true},
  };
  for (const Case& c : cases) {
    const TPoint press{50, 40};
    const TPoint now{press.X + c.to.X, press.Y + c.to.Y};
    EXPECT_EQ(PassesDragThreshold(press, now), c.drags) << c.to.X << "," << c.to.Y;
    TThumbFixture f;
    f.form->FormMouseDown(TThumbButton::Left, press);
    f.form->FormMouseMove(now);
    EXPECT_EQ(f.desk.drags, c.drags ? 1 : 0) << c.to.X << "," << c.to.Y;
  }
}

TEST(ThumbForm, DragIsClickThroughAndMakesTheQuarterImage) {
  TThumbFixture f(121, 99);
  bool hitTestableDuringDrag = true;
  f.desk.onDrag = [&] { hitTestableDuringDrag = f.form->IsHitTestable(); };
  f.form->FormMouseDown(TThumbButton::Left, TPoint{10, 10});
  EXPECT_TRUE(f.form->Pressed());
  EXPECT_EQ(f.desk.raises, 1);
  f.form->FormMouseMove(TPoint{30, 10});
  EXPECT_EQ(f.desk.drags, 1);
  EXPECT_FALSE(hitTestableDuringDrag);
  EXPECT_TRUE(f.form->IsHitTestable());
  EXPECT_FALSE(f.form->Pressed());
  ASSERT_TRUE(f.form->QuarterImage());
  EXPECT_EQ(f.form->QuarterImage()->Width(), 30);  // 30.25
  EXPECT_EQ(f.form->QuarterImage()->Height(), 25);  // 24.75
  // The drag is over: moving on starts no second one.
  f.form->FormMouseMove(TPoint{60, 10});
  EXPECT_EQ(f.desk.drags, 1);
}

TEST(ThumbForm, FailedDragStillRestoresTheThumbnail) {
  TThumbFixture f;
  f.desk.onDrag = [] { throw std::runtime_error("no drop target"); };
  f.form->FormMouseDown(TThumbButton::Left, TPoint{0, 0});
  EXPECT_NO_THROW(f.form->FormMouseMove(TPoint{0, 20}));
  EXPECT_EQ(f.desk.drags, 1);
  EXPECT_TRUE(f.form->IsHitTestable());
}

TEST(ThumbForm, OnlyTheLeftButtonPresses) {
  struct Case {
    TThumbButton button;
    bool mainVisible;
    bool pressed;
    int raises;
  } cases[] = {
      {TThumbButton::Left, true, true, 1},
      {TThumbButton::Left, false, true, 0},
      {TThumbButton::Right, true, false, 0},
      {TThumbButton::Middle, true, false, 0},
  };
  for (const Case& c : cases) {
    TThumbFixture f;
    f.desk.mainVisible = c.mainVisible;
    f.form->FormMouseDown(c.button, TPoint{5, 5});
    EXPECT_EQ(f.form->Pressed(), c.pressed);
    EXPECT_EQ(f.desk.raises, c.raises);
    f.form->FormMouseMove(TPoint{40, 40});
    EXPECT_EQ(f.desk.drags, c.pressed ? 1 : 0) << "no press point, no drag";
  }
}

TEST(ThumbForm, SkippedTicksAdvanceByEveryFrame) {
  // Dragging: the scale eases three steps in one tick.
  {
    TThumbFixture once, thrice, single;
    for (TThumbFixture* f : {&once, &thrice, &single}) f->desk.dragging = true;
    once.form->Tick(2, kInterval);
    thrice.Ticks(3);
    single.Ticks(1);
    EXPECT_EQ(once.form->LastSkipped, 2);
    EXPECT_EQ(thrice.form->LastSkipped, 0);
    EXPECT_DOUBLE_EQ(once.form->Elapsed, 3 * kInterval);
    EXPECT_DOUBLE_EQ(once.form->Scale, thrice.form->Scale);
    EXPECT_NE(once.form->Scale, single.form->Scale);
  }
  // At rest the target stays put, so the smoothers and the breathing land where three
  // separate frames would have taken them.
  {
    TThumbFixture once, thrice, single;
    once.form->Tick(2, kInterval);
    thrice.Ticks(3);
    single.Ticks(1);
    EXPECT_DOUBLE_EQ(once.form->Elapsed, thrice.form->Elapsed);
    for (int i = 0; i < 4; ++i) {
      EXPECT_DOUBLE_EQ(once.form->Corners[i].X, thrice.form->Corners[i].X);
      EXPECT_DOUBLE_EQ(once.form->Corners[i].Y, thrice.form->Corners[i].Y);
    }
    EXPECT_NE(once.Centre().X, single.Centre().X);
  }
}

TEST(ThumbForm, AlphaAtRestAndWhileDragging) {
  TThumbFixture f;
  f.Ticks(5);
  EXPECT_EQ(f.form->Alpha(), 255);
  f.desk.dragging = true;
  f.form->Tick(0, kInterval);
  EXPECT_EQ(f.form->Alpha(), 255 - static_cast<int>(std::nearbyint((0.5 - f.form->Scale) * 60)));
  EXPECT_LT(f.form->Alpha(), 255);
  f.Ticks(80);
  EXPECT_NEAR(f.form->Scale, 0.125, 1e-6);
  EXPECT_EQ(f.form->Alpha(), 233);  // 22.5 rounds to 22
  ASSERT_FALSE(f.window.pushes.empty());
  EXPECT_EQ(f.window.pushes.back(), 233);
  f.desk.dragging = false;
  f.Ticks(80);
  EXPECT_EQ(f.form->Alpha(), 255);
}

TEST(ThumbForm, HangsBelowThePointerWhileDragging) {
  TThumbFixture f;
  f.desk.dragging = true;
  f.desk.pointer = TPoint{1000, 200};
  f.Ticks(3);
  EXPECT_DOUBLE_EQ(f.form->TargetX, 1000 + 0.4 * f.form->HalfWidth);
  EXPECT_DOUBLE_EQ(f.form->TargetY, 200 + 60 + f.form->HalfHeight);
}

TEST(ThumbForm, FliesFromTheCapturedRegionAndSettlesWithinASecond) {
  const TPointF start{1500, 900};
  TThumbFixture f(118, 98, start);
  // Before the first frame the picture lies over the region it came from.
  const TRect& r0 = f.form->ContentRect();
  EXPECT_EQ(r0, (TRect{1441, 851, 1559, 949}));
  f.Ticks(1);
  const double wobble = f.form->HalfHeight * 0.1;
  EXPECT_NEAR(f.Centre().X, start.X, 3.0);  // of some 630 pixels to go
  EXPECT_NEAR(f.Centre().Y, start.Y, 3.0 + wobble);
  const TPointF target = ThumbRestingCentre(f.desk.main, f.desk.monitor, 500, 59, 49);
  EXPECT_DOUBLE_EQ(f.form->TargetX, target.X);
  EXPECT_DOUBLE_EQ(f.form->TargetY, target.Y);
  f.Ticks(1000 / kInterval);
  const double dist = std::hypot(target.X - start.X, target.Y - start.Y);
  EXPECT_NEAR(f.Centre().X, target.X, dist * 0.02 + 2);
  EXPECT_NEAR(f.Centre().Y, target.Y, dist * 0.02 + wobble);
  // The window follows the main window.
  f.desk.main = TRect{1300, 300, 1800, 700};
  f.Ticks(2000 / kInterval);
  EXPECT_NEAR(f.Centre().X, 1300 - 59 - 110, 2);
}

// Nobody looks once the main window is not active and the pointer is elsewhere: the
// thumbnail arrives, rests and stops its clock; woken, it goes on from where it stopped.
TEST(ThumbForm, RestsWhileNobodyLooksAndGoesOnWhenWoken) {
  TThumbFixture f(118, 98, {1500, 900});
  f.desk.mainActive = false;
  f.Ticks(5);
  EXPECT_FALSE(f.form->Resting()) << "the flight runs whoever looks";
  f.Ticks(2000 / kInterval);
  ASSERT_TRUE(f.form->Resting());
  const double stoppedAt = f.form->Elapsed;
  const size_t pushes = f.window.pushes.size();
  f.desk.mainActive = true;
  f.form->Wake();
  EXPECT_FALSE(f.form->Resting());
  f.Ticks(1);
  EXPECT_DOUBLE_EQ(f.form->Elapsed, stoppedAt + kInterval);
  f.Ticks(10);
  EXPECT_GT(f.window.pushes.size(), pushes) << "breathing again";
  EXPECT_FALSE(f.form->Resting());

  // The pointer over it keeps it breathing while another window is active.
  f.desk.mainActive = false;
  const TRect& r = f.form->ContentRect();
  f.desk.pointer = TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  f.Ticks(10);
  EXPECT_FALSE(f.form->Resting());
  f.desk.pointer = TPoint{0, 0};
  f.Ticks(1);
  EXPECT_TRUE(f.form->Resting());

  // A hide asked of a resting thumbnail runs once it is woken, and ends in a close.
  f.form->SetVisible_Anim(false);
  f.form->Wake();
  f.Ticks(2000 / kInterval);
  EXPECT_EQ(f.window.closes, 1);
}

// The screen saver stops the thumbnail beside the active main window, pointer over it or
// not; once the saver is off and the thumbnail is woken, it breathes on from there.
TEST(ThumbForm, StopsUnderTheScreenSaver) {
  TThumbFixture f(118, 98, {1500, 900});
  f.desk.screenSaver = true;
  f.Ticks(5);
  EXPECT_FALSE(f.form->Resting()) << "the flight runs under the saver too";
  f.Ticks(2000 / kInterval);
  ASSERT_TRUE(f.form->Resting());
  const TRect& r = f.form->ContentRect();
  f.desk.pointer = TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  f.form->Wake();
  f.Ticks(1);
  EXPECT_TRUE(f.form->Resting()) << "the pointer does not keep it breathing under the saver";
  const double stoppedAt = f.form->Elapsed;
  const size_t pushes = f.window.pushes.size();
  f.desk.screenSaver = false;
  f.form->Wake();
  f.Ticks(10);
  EXPECT_FALSE(f.form->Resting());
  EXPECT_DOUBLE_EQ(f.form->Elapsed, stoppedAt + 10 * kInterval);
  EXPECT_GT(f.window.pushes.size(), pushes) << "breathing again";
}

// At rest a 60 Hz clock draws every second tick at most, while the breathing advances by
// every tick.
TEST(ThumbForm, AtRestDrawsAtMostThirtyFramesASecond) {
  TThumbFixture f;
  f.Ticks(2000 / kInterval);  // arrived
  const size_t before = f.window.pushes.size();
  const double elapsed = f.form->Elapsed;
  f.Ticks(60);
  EXPECT_DOUBLE_EQ(f.form->Elapsed, elapsed + 60 * kInterval);
  const size_t drawn = f.window.pushes.size() - before;
  EXPECT_LE(drawn, 30u);
  EXPECT_GE(drawn, 20u);
}

// At rest the window keeps its place and size through a whole turn of the breathing, with
// every corner inside it; the frames push only part of the buffer, and the picture built
// from those parts is the picture drawn whole.
TEST(ThumbForm, AtRestTheWindowStaysAndPartFramesAddUpToWholeOnes) {
  // A full-screen capture's size, whose corners move by more than a pixel a frame.
  TThumbFixture f(864, 486, {960, 540});
  f.desk.main = TRect{100, 300, 500, 700};
  f.Ticks(2000 / kInterval);  // arrived
  const TRect window = f.form->ContentRect();
  const size_t before = f.window.dirty.size();
  for (int i = 0; i < 20000 / kInterval; ++i) {  // the turn repeats every 15.7 s
    f.Ticks(1);
    ASSERT_EQ(f.form->ContentRect(), window) << "tick " << i;
    for (const TPointF& p : f.form->Corners) {
      ASSERT_GE(p.X, window.Left) << "tick " << i;
      ASSERT_LE(p.X, window.Right) << "tick " << i;
      ASSERT_GE(p.Y, window.Top) << "tick " << i;
      ASSERT_LE(p.Y, window.Bottom) << "tick " << i;
    }
    // Only the picture takes the pointer, not the room around it.
    const TRect& input = f.window.inputArea;
    ASSERT_FALSE(input.IsEmpty()) << "tick " << i;
    for (const TPointF& p : f.form->LocalCorners) {
      ASSERT_NEAR(p.X, std::clamp<double>(p.X, input.Left, input.Right), 0.5) << "tick " << i;
      ASSERT_NEAR(p.Y, std::clamp<double>(p.Y, input.Top, input.Bottom), 0.5) << "tick " << i;
    }
    ASSERT_LT(input.Width() * input.Height(), window.Width() * window.Height()) << "tick " << i;
  }
  ASSERT_GT(f.window.dirty.size(), before + 100);
  const TRect all{0, 0, window.Width(), window.Height()};
  for (size_t i = before; i < f.window.dirty.size(); ++i) ASSERT_NE(f.window.dirty[i], all) << "push " << i;

  const TDIB& parts = f.form->Buffer();
  TDIB whole(parts.Width(), parts.Height(), 32);
  FillRect(whole, whole.BoundsRect(), 0x80402010u, 256);  // what the paint must cover
  f.form->FormPaint(whole);
  int worst = 0;
  for (int32_t y = 0; y < whole.Height(); ++y)
    for (int32_t x = 0; x < whole.Width(); ++x)
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((parts.GetPixel(x, y) >> shift) & 255) -
                                         static_cast<int>((whole.GetPixel(x, y) >> shift) & 255)));
  // A part starts its warp's lines of positions elsewhere, which may round a position the
  // other way by a 256th of a pixel: a few levels on the fixture's sharpest edges. A pixel
  // left from an earlier frame differs by far more.
  EXPECT_LE(worst, 4);
}

TEST(ThumbForm, WobbleTurnsAndBobs) {
  const TPointF c{400, 300};
  const TPointF corners[4] = {{340, 250}, {460, 250}, {460, 350}, {340, 350}};
  constexpr double kHalfPi = std::numbers::pi / 2;
  // At time 0 the corners are where they are.
  for (int i = 0; i < 4; ++i) {
    const TPointF p = Wobble(corners[i], c, 0, 0, i < 2 ? kHalfPi : -kHalfPi);
    EXPECT_NEAR(p.X, corners[i].X, 1e-3);
    EXPECT_NEAR(p.Y, corners[i].Y, 1e-3);
  }
  // At the sway's peak a point right of the centre turns up (counter-clockwise) by pi/35;
  // b chosen so that the bob adds nothing.
  const double t = (std::numbers::pi / 2) / 0.0003999226852001519;
  const double b = kHalfPi - t * 0.0026518789985282443;
  const TPointF p = Wobble(TPointF{500, 300}, c, t, 0, b);
  EXPECT_NEAR(p.X, 400 + 100 * std::cos(std::numbers::pi / 35), 0.02);
  EXPECT_NEAR(p.Y, 300 - 100 * std::sin(std::numbers::pi / 35), 0.02);
  // Over a long run no corner strays further than the turn and the bob allow.
  for (double tt = 0; tt < 20000; tt += 97)
    for (int i = 0; i < 4; ++i) {
      const TPointF q = Wobble(corners[i], c, tt, 0, i < 2 ? kHalfPi : -kHalfPi);
      EXPECT_LT(std::hypot(q.X - corners[i].X, q.Y - corners[i].Y), 78.1 * (0.09 + 0.09));
    }
}

// The buffer as painted, read back.
std::vector<uint32_t> Pixels(const TDIB& b) {
  std::vector<uint32_t> v;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) v.push_back(b.GetPixel(x, y));
  return v;
}

std::vector<uint32_t> Warped(const TDIB& src, const TThumbForm& form, uint32_t interp) {
  TDIB expect(form.ContentRect().Width(), form.ContentRect().Height(), 32);
  FillRect(expect, expect.BoundsRect(), 0, 256);
  const TPointF quad[4] = {{0, 0},
                           {static_cast<double>(src.Width()), 0},
                           {static_cast<double>(src.Width()), static_cast<double>(src.Height())},
                           {0, static_cast<double>(src.Height())}};
  WarpQuad(src, expect, src.BoundsRect(), interp, form.LocalCorners, quad, expect.BoundsRect());
  return Pixels(expect);
}

// Late frames of the flight are drawn linear; at rest the cubic's two passes cost less
// than the linear 2-D kernel, so it stays.
TEST(ThumbForm, PaintWarpsCubicOrLinearWhenLate) {
  struct Case {
    int32_t ticksBefore;
    int32_t skipped;
    uint32_t interp;
  } cases[] = {{7, 0, kInterpCubic}, {7, 1, kInterpLinear}, {7, 3, kInterpLinear}, {2000 / kInterval, 5, kInterpCubic}};
  for (const Case& c : cases) {
    TThumbFixture f;
    f.Ticks(c.ticksBefore);
    const size_t pushes = f.window.pushes.size();
    f.form->Tick(c.skipped, kInterval);
    ASSERT_GT(f.window.pushes.size(), pushes) << "the late tick draws";
    TDIB buffer(f.form->ContentRect().Width(), f.form->ContentRect().Height(), 32);
    FillRect(buffer, buffer.BoundsRect(), 0xFFFFFFFFu, 256);  // stale pixels must go
    f.form->FormPaint(buffer);
    EXPECT_EQ(Pixels(buffer), Warped(*f.form->FullImage(), *f.form, c.interp)) << c.ticksBefore << " " << c.skipped;
    EXPECT_NE(Pixels(buffer), Warped(*f.form->FullImage(), *f.form, c.interp == kInterpCubic ? kInterpLinear : kInterpCubic));
  }
}

TEST(ThumbForm, ShrunkThumbnailSamplesTheQuarterImage) {
  TThumbFixture f;
  f.form->FormMouseDown(TThumbButton::Left, TPoint{0, 0});
  f.desk.onDrag = [&] { f.Ticks(30); };
  f.desk.dragging = true;
  f.form->FormMouseMove(TPoint{20, 0});
  ASSERT_TRUE(f.form->QuarterImage());
  ASSERT_LT(f.form->Scale, 0.3);
  TDIB buffer(f.form->ContentRect().Width(), f.form->ContentRect().Height(), 32);
  f.form->FormPaint(buffer);
  EXPECT_EQ(Pixels(buffer), Warped(*f.form->QuarterImage(), *f.form, kInterpCubic));
  // Growing back past 0.3 returns to the full image.
  f.desk.dragging = false;
  f.Ticks(10);
  ASSERT_GE(f.form->Scale, 0.3);
  TDIB big(f.form->ContentRect().Width(), f.form->ContentRect().Height(), 32);
  f.form->FormPaint(big);
  EXPECT_EQ(Pixels(big), Warped(*f.form->FullImage(), *f.form, kInterpCubic));
}

TEST(ThumbForm, PressedTintDimsGreenAndRed) {
  TThumbFixture f;
  f.Ticks(4);
  const int32_t w = f.form->ContentRect().Width(), h = f.form->ContentRect().Height();
  TDIB plain(w, h, 32), pressed(w, h, 32);
  f.form->FormPaint(plain);
  f.form->FormMouseDown(TThumbButton::Left, TPoint{3, 3});
  f.form->FormPaint(pressed);
  int checked = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = plain.GetPixel(x, y), q = pressed.GetPixel(x, y);
      EXPECT_EQ(q & 0xFF0000FFu, p & 0xFF0000FFu);
      EXPECT_EQ((q >> 8) & 0xFF, ((p >> 8) & 0xFF) * 248 / 256);
      EXPECT_EQ((q >> 16) & 0xFF, ((p >> 16) & 0xFF) * 240 / 256);
      checked += ((p >> 16) & 0xFF) > 32;
    }
  EXPECT_GT(checked, w * h / 4);
  f.form->FormMouseUp();
  TDIB released(w, h, 32);
  f.form->FormPaint(released);
  EXPECT_EQ(Pixels(released), Pixels(plain));
}

TEST(ThumbForm, NoImagePaintsNothing) {
  TFakeDesk desk;
  std::unique_ptr<TDIB> none;
  TThumbForm form(desk, none, TPointF{100, 100});
  form.Tick(0, kInterval);
  TDIB buffer(8, 8, 32);
  FillRect(buffer, buffer.BoundsRect(), 0x80402010u, 256);
  form.FormPaint(buffer);
  EXPECT_EQ(buffer.GetPixel(3, 3), 0x80402010u);
}

TEST(ThumbForm, HidingDropsTheTargetAndEndsInClose) {
  TThumbFixture f;
  f.Ticks(100);
  const double restY = f.form->TargetY;
  f.form->SetVisible_Anim(false);
  f.Ticks(1);  // the hide starts moving with this frame
  EXPECT_DOUBLE_EQ(f.form->TargetY, restY);
  f.Ticks(1);
  EXPECT_DOUBLE_EQ(f.form->TargetY, restY + 150);
  f.Ticks(400 / kInterval);
  // Still the current thumbnail: only hidden, kept for the main window's return.
  EXPECT_EQ(f.window.closes, 1);
  EXPECT_FALSE(f.window.visible);
  ASSERT_EQ(f.window.form, f.form);
  // Shown again: it rises from 150 pixels lower back into place.
  f.form->SetVisible_Anim(true);
  EXPECT_TRUE(f.window.visible);
  EXPECT_DOUBLE_EQ(f.form->Progress, 1.0);
  f.Ticks(1);
  EXPECT_DOUBLE_EQ(f.form->TargetY, restY + 150);
  f.Ticks(200 / kInterval);
  EXPECT_DOUBLE_EQ(f.form->Progress, 0.0);
  f.Ticks(1);
  EXPECT_DOUBLE_EQ(f.form->TargetY, restY);
}

TEST(ThumbForm, OrphanedThumbnailFreesItselfWhenFaded) {
  for (bool hiddenAgain : {false, true}) {
    TThumbFixture f;
    TThumbForm* orphan = f.form;
    f.Ticks(10);
    // The capture is dropped: the main window lets go first, then fades the thumbnail.
    f.desk.current = nullptr;
    orphan->SetVisible_Anim(false);
    f.Ticks(10);
    if (hiddenAgain) f.window.form->SetVisible_Anim(false);  // the main window hides meanwhile
    for (int i = 0; i < 40 && f.window.form; ++i) f.window.form->Tick(0, kInterval);
    EXPECT_EQ(f.window.form, nullptr) << hiddenAgain;
    ASSERT_EQ(f.desk.forgotten.size(), 1u);
    EXPECT_EQ(f.desk.forgotten[0], orphan);
  }
}

}  // namespace
}  // namespace capyra
