#include <gtest/gtest.h>

#include <vector>

#include "gfx/ops/PixelOps.h"
#include "ui/CommonQuickControls.h"
#include "ui/QuickControls.h"

namespace capyra {
namespace {

// Fills what it may paint with one colour and counts the pixels it was asked to paint.
class TFill : public TQuickGraphicControl {
 public:
  explicit TFill(uint32_t c) : color(c) {}
  void Paint() override {
    TDIB& b = *Canvas().DIB;
    painted += static_cast<long long>(b.ClipRect().Width()) * b.ClipRect().Height();
    FillRect(b, PaintBounds(), color, 256);
  }
  uint32_t color;
  long long painted = 0;
};

class TRoot : public TQuickWinControl {
 public:
  TRoot() {
    SetPaintFlags(PaintFlags() | pfPaintRoot);
    SetBounds(TRect{0, 0, 100, 60});
    OnInvalidateRect = [this](const TRect& r) { invalidated.push_back(r); };
  }
  void Paint() override { FillRect(*Canvas().DIB, TRect{0, 0, 100, 60}, 0xFF000000, 256); }
  std::vector<TRect> invalidated;
};

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

struct TScene {
  TRoot root;
  TFill back{kRed}, front{kBlue};
  TDIBmp bmp{100, 60, 32};
  TScene(TRect backRect, TRect frontRect) {
    back.SetBounds(backRect);
    front.SetBounds(frontRect);
    back.SetParent(&root);
    front.SetParent(&root);
  }
  void Paint() {
    back.painted = front.painted = 0;
    root.PaintArea(bmp, TRect{0, 0, 100, 60});
  }
};

TEST(PaintList, OpaqueFrontHidesWhatIsBehindTransparentDoesNot) {
  struct Case {
    const char* name;
    TRect backRect, frontRect;
    uint32_t frontFlags;  // added to the front control's flags
    long long backPainted;
    uint32_t pixelAt20x20;
  } cases[] = {
      {"opaque, fully covering", {10, 10, 40, 40}, {0, 0, 50, 50}, 0, 0, kBlue},
      {"opaque, covering the left half", {10, 10, 40, 40}, {0, 0, 25, 60}, 0, 15 * 30, kBlue},
      {"transparent, fully covering", {10, 10, 40, 40}, {0, 0, 50, 50}, pfTransparent, 30 * 30, kBlue},
      {"apart", {10, 10, 40, 40}, {60, 0, 90, 50}, 0, 30 * 30, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TScene s(c.backRect, c.frontRect);
    s.front.SetPaintFlags(s.front.PaintFlags() | c.frontFlags);
    s.Paint();
    EXPECT_EQ(s.back.painted, c.backPainted);
    EXPECT_EQ(s.bmp.GetPixel(20, 20), c.pixelAt20x20);
    EXPECT_EQ(s.bmp.GetPixel(95, 55), 0xFF000000u);  // the root's own paint
  }
}

TEST(PaintList, CoveredControlInvalidatesNothingVisiblePartOnly) {
  TScene s({10, 10, 40, 40}, {0, 0, 50, 50});
  s.Paint();
  s.root.invalidated.clear();
  s.back.Invalidate();
  EXPECT_TRUE(s.root.invalidated.empty());
  s.front.SetBounds(TRect{0, 0, 25, 60});
  s.Paint();
  s.root.invalidated.clear();
  s.back.Invalidate();
  ASSERT_EQ(s.root.invalidated.size(), 1u);
  EXPECT_EQ(s.root.invalidated[0], (TRect{25, 10, 40, 40}));
}

// A part of a control repaints only where that part is visible, in root coordinates.
TEST(PaintList, PartOfAControlInvalidatesItsVisiblePartOnly) {
  struct Case {
    const char* name;
    TRect part;  // the back control's own coordinates
    std::vector<TRect> expected;
  } cases[] = {
      {"visible part", {20, 5, 25, 10}, {TRect{30, 15, 35, 20}}},
      {"straddling the front control", {10, 0, 20, 5}, {TRect{25, 10, 30, 15}}},
      {"under the front control", {0, 0, 10, 30}, {}},
      {"outside the control", {40, 40, 50, 50}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TScene s({10, 10, 40, 40}, {0, 0, 25, 60});
    s.Paint();
    s.root.invalidated.clear();
    s.back.InvalidateRect(c.part);
    EXPECT_EQ(s.root.invalidated, c.expected);
  }
}

TEST(PaintList, ControlAtFindsTheTopmostControlTakingTheMouse) {
  TScene s({10, 10, 40, 40}, {30, 30, 60, 50});
  struct Case {
    const char* name;
    TPoint p;
    uint32_t frontFlags;  // the front control's flags
    bool frontVisible;
    const TQuickControl* expected;
  } cases[] = {
      {"back only", {15, 15}, pfSolid, true, &s.back},
      {"both: the front one", {35, 35}, pfSolid, true, &s.front},
      {"front not solid: the one behind", {35, 35}, 0, true, &s.back},
      {"front hidden: the one behind", {35, 35}, pfSolid, false, &s.back},
      {"no control: the root", {80, 5}, pfSolid, true, &s.root},
      {"outside the root", {120, 5}, pfSolid, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.front.SetPaintFlags(c.frontFlags);
    s.front.SetVisible(c.frontVisible);
    EXPECT_EQ(s.root.ControlAt(c.p), c.expected);
  }
}

TEST(PaintList, ControlAlphaBlendsOverWhatIsBehind) {
  struct Case {
    int32_t alpha;
    uint32_t pixel;
    long long frontPainted;
  } cases[] = {
      {256, 0xFF0000FF, 30 * 30},
      // d + ((s - d) * 128) >> 8 per channel: red 255 -> 127 (floor of -127.5 + 255), blue 0 -> 127.
      {128, 0xFF7F007F, 30 * 30},
      {0, kRed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    TScene s({10, 10, 40, 40}, {10, 10, 40, 40});
    s.front.SetControlAlpha(c.alpha);
    s.Paint();
    EXPECT_EQ(s.bmp.GetPixel(20, 20), c.pixel);
    EXPECT_EQ(s.front.painted, c.frontPainted);
    EXPECT_EQ(s.back.painted, c.alpha >= 256 ? 0 : 30 * 30);
  }
}

TEST(PaintList, ListFollowsHidingAndZOrder) {
  TScene s({10, 10, 40, 40}, {0, 0, 50, 50});
  s.Paint();
  EXPECT_EQ(s.bmp.GetPixel(20, 20), kBlue);
  s.front.SetVisible(false);
  s.Paint();
  EXPECT_EQ(s.bmp.GetPixel(20, 20), kRed);
  EXPECT_EQ(s.front.painted, 0);
  s.front.SetVisible(true);
  s.back.BringToFront();
  s.Paint();
  EXPECT_EQ(s.bmp.GetPixel(20, 20), kRed);
  EXPECT_EQ(s.bmp.GetPixel(45, 45), kBlue);
}

TEST(PaintList, WindowedChildPaintsItsChildrenIntoTheSameBitmap) {
  TRoot root;
  TQuickWinControl panel;
  TFill inner(kBlue), behind(kRed);
  behind.SetBounds(TRect{0, 0, 100, 60});
  behind.SetParent(&root);
  panel.SetBounds(TRect{50, 10, 90, 50});
  panel.SetPaintFlags(panel.PaintFlags() | pfTransparent);  // it paints nothing itself
  panel.SetParent(&root);
  inner.SetBounds(TRect{5, 5, 15, 15});
  inner.SetParent(&panel);
  TDIBmp bmp(100, 60, 32);
  root.PaintArea(bmp, TRect{0, 0, 100, 60});
  EXPECT_EQ(bmp.GetPixel(56, 16), kBlue);   // inner, moved by the panel's offset
  EXPECT_EQ(bmp.GetPixel(70, 40), kRed);
  // The inner control's opaque area is not painted by the control behind the panel.
  EXPECT_EQ(behind.painted, 100 * 60 - 10 * 10);
}

TEST(PaintBox, DoubleBorderPaintsBeyondItsRectangle) {
  TDispMetrics wide;
  wide.ThinLineWidth = 2;
  TRoot root;
  TQuickPaintBox box;
  box.SetBounds(TRect{20, 20, 40, 40});
  box.SetParent(&root);
  box.SetMetrics(&wide);
  box.SetBorderStyle(TQuickBorderStyle::bsDouble);
  EXPECT_EQ(box.BorderWidth(), 4);
  EXPECT_EQ(box.PaintBounds(), (TRect{-4, -4, 24, 24}));
  box.OnPaint = [](TQuickPaintBox& b) { FillRect(*b.Canvas().DIB, b.PaintBounds(), kBlue, 256); };
  TDIBmp bmp(100, 60, 32);
  root.PaintArea(bmp, TRect{0, 0, 100, 60});
  EXPECT_EQ(bmp.GetPixel(16, 16), kBlue);
  EXPECT_EQ(bmp.GetPixel(15, 16), 0xFF000000u);
  EXPECT_EQ(bmp.GetPixel(43, 43), kBlue);
  EXPECT_EQ(bmp.GetPixel(44, 43), 0xFF000000u);
}

TEST(BmpList, FrameIndexClampsAndOffsets) {
  TDIBmp strip(30, 4, 32);
  for (int32_t x = 0; x < 30; ++x)
    for (int32_t y = 0; y < 4; ++y) strip.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x));
  strip.SetKVCount(3);
  TRoot root;
  TQuickBmpList list;
  list.SetBounds(TRect{0, 0, 10, 4});
  list.SetParent(&root);
  list.SetGlyph(strip);
  struct Case {
    bool offset;
    int32_t value, stored;
    uint32_t firstPixel;
  } cases[] = {{false, 1, 1, 10}, {false, 7, 2, 20}, {true, 10, -10, 10}, {true, 3, -3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.offset) {
      list.SetXOffset(c.value);
    } else {
      list.SetKVIndex(c.value);
    }
    EXPECT_EQ(list.KVIndex(), c.stored);
    TDIBmp bmp(100, 60, 32);
    root.PaintArea(bmp, TRect{0, 0, 100, 60});
    EXPECT_EQ(bmp.GetPixel(0, 0) & 0xFF, c.firstPixel);
  }
}

}  // namespace
}  // namespace capyra
