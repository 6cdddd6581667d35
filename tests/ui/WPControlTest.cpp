/*
 * Tests how the panel control paints and how it lays out its child forms. Painting covers a 6 x 6
 * nine-tile wallpaper whose corners and edges stay fixed while its centre repeats, the shift of
 * that tiling by a window border, a translucent colour fill over a transparent panel, the paint
 * event, and border scaling. Layout covers child forms that follow the panel edges they touch when
 * the panel is resized, and the hold-before-place order that wpNoFlickerSizing adds. Each paint
 * test places the panel under a root panel that paints black, so anything the panel did not paint
 * stays detectable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/ops/PixelOps.h"
#include "ui/WPControl.h"

namespace capyra {
namespace {

// Opaque ARGB colours. Every tile of the wallpaper gets a different one, so a pixel tells which
// tile it came from.
constexpr uint32_t kCorner = 0xFFFF0000, kEdge = 0xFF00FF00, kCentreA = 0xFF0000FF, kCentreB = 0xFF00FFFF;

// 6 x 6 with a border of 2: red corners, green edges, a 2 x 2 centre of blue and cyan
// columns, so that repetition and stretching tell apart.
void NineTileWallpaper(TDIBmp& w, int32_t bits) {
  w.CreateSize(6, 6, bits, true);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      // With a border of 2, columns and rows 0-1 and 4-5 are edge, and 2-3 are centre.
      const bool edgeX = x < 2 || x >= 4, edgeY = y < 2 || y >= 4;
      // The centre alternates blue and cyan by column, so repetition gives alternating pixels
      // where stretching would give runs.
      w.SetPixel(x, y, edgeX && edgeY ? kCorner : (edgeX || edgeY) ? kEdge : (x == 2 ? kCentreA : kCentreB));
    }
}

class TRootPanel : public TQuickWinControl {
 public:
  // Marked as the paint root, so PaintArea on it also paints its children into one bitmap.
  TRootPanel() {
    SetPaintFlags(PaintFlags() | pfPaintRoot);
    SetBounds(TRect{0, 0, 40, 30});
  }
  // Black over the whole root, so any pixel the panel leaves unpainted reads 0xFF000000.
  void Paint() override { FillRect(*Canvas().DIB, TRect{0, 0, 40, 30}, 0xFF000000, 256); }
};

TEST(WPControl, WallpaperTilesNineWays) {
  for (int32_t bits : {24, 32}) {
    SCOPED_TRACE(bits);
    TRootPanel root;
    TWPControl panel;
    panel.SetBounds(TRect{5, 5, 19, 15});  // 14 x 10
    panel.SetParent(&root);
    NineTileWallpaper(panel.WallPaper, bits);
    panel.Border = TRect{2, 2, 2, 2};
    TDIBmp bmp(40, 30, 32);
    root.PaintArea(bmp, TRect{0, 0, 40, 30});
    // Coordinates are relative to the panel at (5, 5). Alpha is forced opaque so that 24-bit and
    // 32-bit wallpapers compare alike.
    auto at = [&](int32_t x, int32_t y) { return bmp.GetPixel(5 + x, 5 + y) | 0xFF000000u; };
    EXPECT_EQ(at(0, 0), kCorner);
    // The panel is 14 x 10, so (13, 9) is its last pixel, inside the 2 x 2 bottom-right corner at
    // columns 12-13 and rows 8-9.
    EXPECT_EQ(at(13, 9), kCorner);
    EXPECT_EQ(at(12, 0), kCorner);
    // Columns 2 to 11 lie between the corners, so column 11 is still top edge.
    EXPECT_EQ(at(11, 0), kEdge);
    EXPECT_EQ(at(6, 9), kEdge);
    EXPECT_EQ(at(0, 5), kEdge);
    // The centre repeats every two pixels instead of stretching.
    EXPECT_EQ(at(2, 4), kCentreA);
    EXPECT_EQ(at(3, 4), kCentreB);
    // Centre columns 2 to 11 alternate from column 2: even columns blue, odd cyan, so 10 is blue
    // and 11 cyan.
    EXPECT_EQ(at(10, 7), kCentreA);
    EXPECT_EQ(at(11, 7), kCentreB);
    EXPECT_EQ(bmp.GetPixel(4, 4), 0xFF000000u);  // nothing outside the panel
  }
}

TEST(WPControl, WindowBorderShiftsTheTiling) {
  TRootPanel root;
  TWPControl panel;
  panel.SetBounds(TRect{5, 5, 19, 15});
  panel.SetParent(&root);
  NineTileWallpaper(panel.WallPaper, 32);
  panel.Border = TRect{2, 2, 2, 2};
  panel.WindowBorder = TRect{2, 2, 2, 2};  // the corners and edges fall on the frame
  TDIBmp bmp(40, 30, 32);
  root.PaintArea(bmp, TRect{0, 0, 40, 30});
  // The tiling starts 2 pixels outside the client, on the frame, so client pixel (0, 0) already
  // falls on the first centre column.
  EXPECT_EQ(bmp.GetPixel(5, 5), kCentreA);
  EXPECT_EQ(bmp.GetPixel(6, 5), kCentreB);
}

TEST(WPControl, FillWithoutWallpaperAndPaintEvent) {
  TRootPanel root;
  TWPControl panel;
  panel.SetBounds(TRect{0, 0, 10, 10});
  panel.SetParent(&root);
  panel.Color = 0xFFFFFFFF;
  // White at FillAlpha 128 over the black root should land each channel near 128.
  panel.FillAlpha = 128;
  panel.SetPaintFlags(panel.PaintFlags() | pfTransparent);  // the root shows under the fill
  TDIBmp bmp(40, 30, 32);
  root.PaintArea(bmp, TRect{0, 0, 40, 30});
  // Reads the low (blue) byte.
  EXPECT_NEAR(static_cast<int32_t>(bmp.GetPixel(5, 5) & 0xFF), 128, 1);
  int painted = 0;
  panel.OnPaint = [&](TWPControl&) { ++painted; };
  root.PaintArea(bmp, TRect{0, 0, 40, 30});
  // OnPaint runs once per PaintArea, after the fill.
  EXPECT_EQ(painted, 1);
  panel.Border = TRect{4, 4, 4, 4};
  // The border scales by 3 / 2: 4 becomes 6.
  panel.ScaleBy(3, 2);
  EXPECT_EQ(panel.Border, (TRect{6, 6, 6, 6}));
}

}  // namespace
}  // namespace capyra

namespace capyra {
namespace {

// A 200 x 100 panel grows to 260 x 130 (or shrinks back); its child forms follow its edges.
TEST(WPControl, ChildFormsFollowTheEdgesTheyTouch) {
  // Each case is a form placed in a 200 x 100 panel, the panel's new bounds, and where the form
  // should end up.
  struct Case {
    const char* name;
    TRect form;
    uint16_t formOptions;
    // Minimum width and height, then maximum width and height. Equal minimum and maximum width
    // fixes the width.
    TRect minMax;
    // Size steps for stretching. With steps of 25, a form 200 wide in a panel now 260 wide grows
    // only to 250, then keeps its right edge at 260, giving 10..260.
    TPoint sizingSnap;
    bool maximized, screenSnap, panelSnaps;
    TRect newPanel;
    TRect expected;
  } cases[] = {
      {"left edge, stretching", {0, 10, 50, 40}, wpSnapHResize, {0, 0, 8192, 8192}, {1, 1}, false, true, true,
       {0, 0, 260, 100}, {0, 10, 110, 40}},
      {"left edge, not stretching", {0, 10, 50, 40}, 0, {0, 0, 8192, 8192}, {1, 1}, false, true, true,
       {0, 0, 260, 100}, {0, 10, 50, 40}},
      {"right edge: moves along", {150, 10, 200, 40}, 0, {0, 0, 8192, 8192}, {1, 1}, false, true, true,
       {0, 0, 260, 100}, {210, 10, 260, 40}},
      {"bottom edge: moves along", {20, 70, 80, 100}, 0, {0, 0, 8192, 8192}, {1, 1}, false, true, true,
       {0, 0, 200, 130}, {20, 100, 80, 130}},
      {"top edge, stretching", {20, 0, 80, 40}, wpSnapHResize, {0, 0, 8192, 8192}, {1, 1}, false, true, true,
       {0, 0, 200, 130}, {20, 0, 80, 70}},
      {"both edges: stretched in steps of 25, then kept at the right", {0, 10, 200, 40}, wpSnapHResize,
       {0, 0, 8192, 8192}, {25, 1}, false, true, true, {0, 0, 260, 100}, {10, 10, 260, 40}},
      {"stretch limited by the maximum width", {0, 10, 50, 40}, wpSnapHResize, {0, 0, 80, 8192}, {1, 1}, false,
       true, true, {0, 0, 260, 100}, {0, 10, 80, 40}},
      {"shrinking panel: the right-hand form moves in", {150, 10, 200, 40}, 0, {0, 0, 8192, 8192}, {1, 1}, false,
       true, true, {0, 0, 170, 100}, {120, 10, 170, 40}},
      {"fixed width: no stretch", {0, 10, 50, 40}, wpSnapHResize, {50, 0, 50, 8192}, {1, 1}, false, true, true,
       {0, 0, 260, 100}, {0, 10, 50, 40}},
      {"inside, touching nothing", {20, 10, 80, 40}, wpSnapHResize, {0, 0, 8192, 8192}, {1, 1}, false, true, true,
       {0, 0, 260, 130}, {20, 10, 80, 40}},
      {"maximized form stays", {150, 10, 200, 40}, 0, {0, 0, 8192, 8192}, {1, 1}, true, true, true,
       {0, 0, 260, 100}, {150, 10, 200, 40}},
      {"form without screen snapping stays", {150, 10, 200, 40}, 0, {0, 0, 8192, 8192}, {1, 1}, false, false, true,
       {0, 0, 260, 100}, {150, 10, 200, 40}},
      {"panel without wpSnapChildren", {150, 10, 200, 40}, 0, {0, 0, 8192, 8192}, {1, 1}, false, true, false,
       {0, 0, 260, 100}, {150, 10, 200, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWPControl panel;
    panel.SetPaintFlags(panel.PaintFlags() | pfPaintRoot);
    panel.SetBounds(TRect{0, 0, 200, 100});
    // Without wpSnapChildren on the panel, no child follows.
    panel.Options = c.panelSnaps ? wpSnapChildren : 0;
    TCustomWPForm form;
    form.Parented = true;
    form.Options = c.formOptions;
    form.SetDirectMinMax(c.minMax);
    form.SizingSnap = c.sizingSnap;
    form.Maximized = c.maximized;
    form.ScreenSnap = c.screenSnap;
    form.SetBounds(c.form);
    // Bounds are set before parenting, so edge contact is judged against the 200 x 100 panel.
    form.SetParent(&panel);
    // Resizing the panel is what moves or stretches the touching forms. For example, a form at
    // 150..200 shifts by 60 to 210..260, or by -30 to 120..170 when the panel shrinks to 170.
    panel.SetBounds(c.newPanel);
    EXPECT_EQ(form.Bounds(), c.expected);
  }
}

// The window of a form inside the panel, recording in order what the form asks of it.
struct TRecordingFormHost : TFormWindowHost {
  // Call names in order, so the test can check that "hold" comes before "place".
  std::vector<std::string> calls;
  void PlaceWindow(const TRect&) override { calls.push_back("place"); }
  void FrameChanged() override {}
  void HoldParentUpdates() override { calls.push_back("hold"); }
};

// A form with wpNoFlickerSizing holds the panel's window still before its own window
// follows the panel's edge, by the same rule as sizing from its frame.
TEST(WPControl, SnappedChildFormsHoldThePanelWithNoFlickerSizing) {
  struct Case {
    const char* name;
    TRect form;
    uint16_t formOptions;
    std::vector<std::string> calls;
  } cases[] = {
      {"moved along the right edge", {150, 10, 200, 40}, wpNoFlickerSizing, {"hold", "place"}},
      {"stretched from the left edge", {0, 10, 50, 40}, wpNoFlickerSizing | wpSnapHResize, {"hold", "place"}},
      {"moved, without the option", {150, 10, 200, 40}, 0, {"place"}},
      {"touching no edge: stays, nothing held", {20, 10, 80, 40}, wpNoFlickerSizing, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWPControl panel;
    panel.SetPaintFlags(panel.PaintFlags() | pfPaintRoot);
    panel.SetBounds(TRect{0, 0, 200, 100});
    panel.Options = wpSnapChildren;
    TCustomWPForm form;
    form.Parented = true;
    form.Options = c.formOptions;
    form.SetBounds(c.form);
    form.SetParent(&panel);
    TRecordingFormHost host;
    // The host is attached only after parenting, so the recorded calls come only from the panel's
    // resize.
    form.FormHost = &host;
    panel.SetBounds(TRect{0, 0, 260, 100});
    EXPECT_EQ(host.calls, c.calls);
  }
}

}  // namespace
}  // namespace capyra
