#include <gtest/gtest.h>

#include "gfx/ops/PixelOps.h"
#include "ui/AnimClock.h"
#include "ui/LayeredForms.h"

namespace capyra {
namespace {

class TFakeWindow : public TLayeredWindowHost {
 public:
  bool HasWindow() const override { return true; }
  bool IsVisible() const override { return visible; }
  void SetVisible(bool v) override {
    visible = v;
    visibility.push_back(v);
  }
  void RequestPaint() override { ++paintRequests; }
  void Push(const TLayeredPush& p) override { pushes.push_back(p); }
  void MoveOpaque(const TRect& r) override { opaqueMoves.push_back(r); }
  void DrawOpaque(const TDIB&) override { ++opaqueDraws; }
  void ApplyStyle(const TWindowStyle& s) override { style = s; }
  void Close() override {
    ++closes;
    visible = false;
  }
  bool visible = false;
  std::vector<bool> visibility;
  int paintRequests = 0, opaqueDraws = 0, closes = 0;
  std::vector<TLayeredPush> pushes;
  std::vector<TRect> opaqueMoves;
  TWindowStyle style;
};

class TSquare : public TQuickGraphicControl {
 public:
  void Paint() override { FillRect(*Canvas().DIB, PaintBounds(), 0x80400000, 256); }
};

TEST(LayeredForm, ContentRectAndBuffer) {
  struct Case {
    TRect set, content;
    TRect margins;
    int32_t minWidth;
    TPoint buffer;
  } cases[] = {
      {{10, 20, 110, 70}, {10, 20, 110, 70}, {}, 0, {100, 50}},
      {{10, 20, 10, 20}, {10, 20, 11, 21}, {}, 0, {1, 1}},  // at least one pixel
      {{0, 0, 100, 50}, {0, 0, 100, 50}, {4, 5, 6, 7}, 0, {110, 62}},
      {{0, 0, 100, 50}, {0, 0, 100, 50}, {}, 150, {150, 50}},
  };
  for (const Case& c : cases) {
    TLayeredForm f;
    f.OuterMargins = c.margins;
    f.SetDirectMinMax(TRect{c.minWidth, 0, 8192, 8192});
    f.SetContentRect(c.set, false);
    EXPECT_EQ(f.ContentRect(), c.content);
    EXPECT_EQ(f.Buffer().Width(), c.buffer.X);
    EXPECT_EQ(f.Buffer().Height(), c.buffer.Y);
  }
}

// A size that changes every frame reuses the buffer's memory; growing past it, or a
// picture that still shares the buffer, gets fresh memory, and the sharer keeps its pixels.
TEST(LayeredForm, BufferMemoryIsKeptWhileItFits) {
  TLayeredForm f;
  f.SetContentRect(TRect{0, 0, 400, 300}, false);
  const uint8_t* first = f.Buffer().PixelArray();
  for (const TRect r : {TRect{0, 0, 402, 299}, TRect{3, 1, 380, 310}, TRect{0, 0, 400, 300}}) {
    f.SetContentRect(r, false);
    EXPECT_EQ(f.Buffer().Width(), r.Width());
    EXPECT_EQ(f.Buffer().WidthBytes(), r.Width() * 4);
    EXPECT_EQ(f.Buffer().PixelArray(), first) << r.Width() << "x" << r.Height();
  }
  FillRect(f.Buffer(), f.Buffer().BoundsRect(), 0xFF102030, 256);
  TDIB kept;
  kept.Assign(&f.Buffer());
  f.SetContentRect(TRect{0, 0, 399, 300}, false);
  EXPECT_NE(f.Buffer().PixelArray(), kept.PixelArray());
  FillRect(f.Buffer(), f.Buffer().BoundsRect(), 0, 256);
  EXPECT_EQ(kept.GetPixel(399, 299), 0xFF102030u);
  f.SetContentRect(TRect{0, 0, 800, 600}, false);
  EXPECT_EQ(f.Buffer().Width(), 800);
  FillRect(f.Buffer(), f.Buffer().BoundsRect(), 0xFF000000, 256);  // the whole of it is writable
}

TEST(LayeredForm, PushCarriesPositionOpacityAndOnlyTheDirtyPart) {
  TFakeWindow w;
  TLayeredForm f;
  f.OuterMargins = TRect{3, 4, 3, 4};
  f.SetHost(&w);
  f.SetContentRect(TRect{100, 200, 300, 300}, false);
  f.UpdateNow();
  EXPECT_TRUE(w.pushes.empty());  // hidden: nothing goes out
  w.visible = true;
  f.UpdateNow();
  ASSERT_EQ(w.pushes.size(), 1u);
  EXPECT_EQ(w.pushes[0].Position, (TPoint{97, 196}));
  EXPECT_EQ(w.pushes[0].Size, (TPoint{206, 108}));
  EXPECT_EQ(w.pushes[0].Dirty, (TRect{0, 0, 206, 108}));
  EXPECT_EQ(w.pushes[0].ConstAlpha, 255);
  EXPECT_TRUE(w.pushes[0].PerPixelAlpha);
  EXPECT_TRUE(f.DirtyRect().IsEmpty());

  // A control repaints: only its area is dirty, painted and pushed.
  TSquare sq;
  sq.SetBounds(TRect{10, 10, 30, 20});
  sq.SetParent(&f);
  f.HandlePaint();
  ASSERT_EQ(w.pushes.size(), 2u);
  EXPECT_EQ(w.pushes[1].Dirty, (TRect{10, 10, 30, 20}));
  EXPECT_EQ(f.Buffer().GetPixel(15, 15), 0x80400000u);
  EXPECT_EQ(f.Buffer().GetPixel(5, 5), 0u);  // transparent where nothing paints

  f.AlphaScale = 128;
  f.UpdateNow();
  EXPECT_EQ(w.pushes.back().ConstAlpha, 127);
}

TEST(LayeredForm, OpacityDecidesLayeredOrOpaqueWindow) {
  TFakeWindow w;
  w.visible = true;
  TLayeredForm f;
  f.SetHost(&w);
  EXPECT_TRUE(w.style.Layered);
  EXPECT_TRUE(w.style.ToolWindow);
  f.SetAlpha(256);
  EXPECT_FALSE(w.style.Layered);
  f.UpdateNow();
  EXPECT_EQ(w.opaqueDraws, 1);
  EXPECT_TRUE(w.pushes.empty());
  f.SetContentRect(TRect{5, 5, 50, 50}, false);
  ASSERT_FALSE(w.opaqueMoves.empty());
  EXPECT_EQ(w.opaqueMoves.back(), (TRect{5, 5, 50, 50}));
  f.SetAlpha(255);
  EXPECT_TRUE(w.style.Layered);
}

TEST(LayeredForm, ClicksOnMarginsAndNonSolidFormsFallThrough) {
  TFakeWindow w;
  TLayeredForm f;
  f.OuterMargins = TRect{10, 10, 10, 10};
  f.SetHost(&w);
  f.SetContentRect(TRect{100, 100, 200, 200}, false);
  EXPECT_EQ(f.NCHitTest(TPoint{150, 150}), THit::Client);
  EXPECT_EQ(f.NCHitTest(TPoint{95, 150}), THit::Transparent);
  EXPECT_FALSE(w.style.TransparentInput);
  f.SetPaintFlags(f.PaintFlags() & ~pfSolid);
  f.ApplyExStyle();
  EXPECT_EQ(f.NCHitTest(TPoint{150, 150}), THit::Transparent);
  EXPECT_TRUE(w.style.TransparentInput);
}

TEST(LayeredForm, HitZones) {
  TLayeredForm f;
  f.SetContentRect(TRect{0, 0, 100, 100}, false);
  f.SetWindowBorder(TRect{8, 8, 8, 8});
  struct Case {
    int32_t x, y, zone;
  } cases[] = {{2, 2, 4}, {50, 2, 3}, {97, 2, 5}, {2, 50, 1}, {97, 50, 2}, {2, 97, 7}, {50, 97, 6},
               {97, 97, 8}, {50, 50, kZoneMove}, {7, 50, 0}, {5, 50, 1}, {6, 50, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(f.HitZone(c.x, c.y), c.zone);
  }
}

TEST(LayeredForm, DraggingMovesAndSizes) {
  DesktopWorkArea = TRect{0, 0, 1920, 1080};
  TFakeWindow w;
  w.visible = true;
  TLayeredForm f;
  f.SetHost(&w);
  f.SetWindowBorder(TRect{8, 8, 8, 8});
  f.SetContentRect(TRect{100, 100, 300, 200}, false);
  f.MouseDown(TPoint{50, 50});
  EXPECT_EQ(f.DragZone(), kZoneMove);
  f.MouseMove(TPoint{60, 55}, false, false);
  EXPECT_EQ(f.ContentRect(), (TRect{110, 105, 310, 205}));
  // The window follows the pointer, so the pointer is back at (50, 50) in it; it moves on.
  f.MouseMove(TPoint{60, 60}, false, true);  // Alt: vertical only
  EXPECT_EQ(f.ContentRect(), (TRect{110, 115, 310, 215}));
  f.MouseMove(TPoint{-5000, 50}, false, false);  // kept reachable: 16 pixels stay on the desktop
  EXPECT_EQ(f.ContentRect().Right, 16);
  f.MouseUp();
  EXPECT_EQ(f.DragZone(), 0);

  f.SetContentRect(TRect{100, 100, 300, 200}, false);
  f.MouseDown(TPoint{198, 98});  // bottom-right corner
  EXPECT_EQ(f.DragZone(), 8);
  f.MouseMove(TPoint{218, 128}, false, false);
  EXPECT_EQ(f.ContentRect(), (TRect{100, 100, 320, 230}));
  f.MouseMove(TPoint{218, 128}, true, false);  // Shift: square
  EXPECT_EQ(f.ContentRect(), (TRect{100, 100, 320, 320}));
  f.MouseUp();
}

class TAnimForm : public TLayeredFormEx {
 public:
  TAnimForm() {
    ExternalClock = true;
    SetHost(&window);
    SetContentRect(TRect{0, 0, 60, 40}, false);
    OnPaint = [](TLayeredForm&, TDIB& b) { FillRect(b, TRect{0, 0, 60, 40}, 0xFFFFFFFF, 256); };
  }
  TFakeWindow window;
};

TEST(LayeredFormEx, HideTurnsBackHalfWay) {
  TAnimForm f;
  f.window.visible = true;
  f.SetVisible_Anim(false);
  EXPECT_FALSE(f.Visible_Anim());
  EXPECT_TRUE(f.window.style.TransparentInput);  // a hiding form lets clicks through
  f.AdvanceAnimation(200);
  EXPECT_DOUBLE_EQ(f.Progress, 0.5);
  f.SetVisible_Anim(true);
  EXPECT_DOUBLE_EQ(f.Progress, 0.5);  // no jump
  EXPECT_TRUE(f.Visible_Anim());
  EXPECT_FALSE(f.window.style.TransparentInput);
  f.AdvanceAnimation(50);
  EXPECT_DOUBLE_EQ(f.Progress, 0.25);
  f.AdvanceAnimation(100);
  EXPECT_EQ(f.Progress, 0.0);
  EXPECT_FALSE(f.Animating());
  EXPECT_EQ(f.window.closes, 0);
  EXPECT_TRUE(f.window.visibility.empty());  // it never left the screen
}

TEST(LayeredFormEx, DurationsFollowSpeed) {
  struct Case {
    double speed;
    double hideMs, showMs;
  } cases[] = {{1, 400, 200}, {2, 200, 100}, {0.5, 800, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    TAnimForm f;
    f.Speed = c.speed;
    f.window.visible = true;
    f.SetVisible_Anim(false);
    f.AdvanceAnimation(c.hideMs * 0.75);
    EXPECT_EQ(f.window.closes, 0);
    f.AdvanceAnimation(c.hideMs * 0.25);
    EXPECT_EQ(f.window.closes, 1);  // the hidden form closes through the normal path
    EXPECT_EQ(f.Progress, 1.0);
    EXPECT_FALSE(f.Animating());
    f.SetVisible_Anim(true);
    EXPECT_EQ(f.Progress, 1.0);  // a closed form starts from hidden
    EXPECT_TRUE(f.window.visible);
    f.AdvanceAnimation(c.showMs * 0.75);
    EXPECT_TRUE(f.Animating());
    f.AdvanceAnimation(c.showMs * 0.25);
    EXPECT_EQ(f.Progress, 0.0);
    EXPECT_FALSE(f.Animating());
  }
}

TEST(LayeredFormEx, ShowingAShownFormEndsAtTheNextStep) {
  TAnimForm f;
  f.window.visible = true;
  f.SetVisible_Anim(true);
  EXPECT_TRUE(f.Animating());
  f.AdvanceAnimation(16);
  EXPECT_EQ(f.Progress, 0.0);
  EXPECT_FALSE(f.Animating());
}

TEST(LayeredFormEx, EveryFrameOfTheEffectPushesTheWholeBuffer) {
  TAnimForm f;
  f.window.visible = true;
  f.SetVisible_Anim(false);
  f.AdvanceAnimation(200);
  f.HandlePaint();
  ASSERT_FALSE(f.window.pushes.empty());
  EXPECT_EQ(f.window.pushes.back().Dirty, (TRect{0, 0, 60, 40}));
  const uint32_t mid = f.Buffer().GetPixel(30, 20);
  EXPECT_LT(mid >> 24, 0xFFu);  // faded
  EXPECT_GT(mid >> 24, 0u);
  // Shrunk and blurred away from the corner.
  EXPECT_LT(f.Buffer().GetPixel(0, 0) >> 24, (mid >> 24) / 4);
}

TEST(LayeredFormEx, WithoutAClockShowAndHideAreImmediate) {
  TFakeWindow w;
  TLayeredFormEx f;  // self-driven, and no timer can run here
  f.SetHost(&w);
  f.SetVisible_Anim(true);
  EXPECT_TRUE(w.visible);
  EXPECT_EQ(f.Progress, 0.0);
  EXPECT_FALSE(f.Animating());
  f.SetVisible_Anim(false);
  EXPECT_FALSE(w.visible);
  EXPECT_FALSE(f.Animating());
}

}  // namespace
}  // namespace capyra
