/*
 * Tests the frame and geometry rules of the framework form. These are hit-test zones from the
 * border and size limits, sizing with limits, steps, collapsing to the caption and snapping to
 * other forms, the caps on the limits, position clamping, collapsing and restoring, click-through
 * style, scaling, window-position requests, the no-flicker parent hold, and what the form tells
 * its window host. DesktopWorkArea is a global that the clamp and window-position tests set before
 * use. Most tests build a fresh TCustomWPForm per case, so cases share no form state.
 */
#include <gtest/gtest.h>

#include "ui/QuickDispMetrics.h"
#include <vector>

#include "ui/WPForm.h"

namespace capyra {
namespace {

TEST(WPFormHitTest, BorderZones) {
  struct Case {
    const char* name;
    TRect minMax;
    int32_t w, h, x, y;
    THit hit;
  } cases[] = {
      // 200 x 100 window with a 4-pixel border; corners reach 13 pixels along the edges.
      {"client", {10, 10, 500, 500}, 200, 100, 100, 50, THit::Client},
      {"top edge", {10, 10, 500, 500}, 200, 100, 100, 2, THit::Top},
      {"bottom edge", {10, 10, 500, 500}, 200, 100, 100, 97, THit::Bottom},
      {"left edge", {10, 10, 500, 500}, 200, 100, 1, 50, THit::Left},
      {"right edge", {10, 10, 500, 500}, 200, 100, 196, 50, THit::Right},
      {"top-left along the top", {10, 10, 500, 500}, 200, 100, 12, 1, THit::TopLeft},
      {"top past the corner", {10, 10, 500, 500}, 200, 100, 13, 1, THit::Top},
      {"top-right along the top", {10, 10, 500, 500}, 200, 100, 187, 1, THit::TopRight},
      {"top before the right corner", {10, 10, 500, 500}, 200, 100, 186, 1, THit::Top},
      {"bottom-left along the left", {10, 10, 500, 500}, 200, 100, 1, 87, THit::BottomLeft},
      {"left before the bottom corner", {10, 10, 500, 500}, 200, 100, 1, 86, THit::Left},
      {"top-right along the right", {10, 10, 500, 500}, 200, 100, 198, 12, THit::TopRight},
      // A window 20 pixels tall: corners of 20 div 3 = 6 pixels.
      {"short: left at 6", {10, 10, 500, 500}, 200, 20, 1, 6, THit::Left},
      {"short: top-left at 5", {10, 10, 500, 500}, 200, 20, 1, 5, THit::TopLeft},
      // Fixed height: no vertical zones, no corners.
      {"fixed height: top is client", {10, 50, 500, 50}, 200, 100, 100, 2, THit::Client},
      {"fixed height: left without corner", {10, 50, 500, 50}, 200, 100, 1, 2, THit::Left},
      // No limits at all: every sizing zone is gone.
      {"no limits", {0, 0, 0, 0}, 200, 100, 1, 1, THit::Client},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomWPForm f;
    f.SetWindowBorder(TRect{4, 4, 4, 4});
    f.SetDirectMinMax(c.minMax);
    // Point (x, y) is tested within a w x h window.
    EXPECT_EQ(f.HitTest(c.x, c.y, c.w, c.h), c.hit);
  }
  TCustomWPForm hidden;
  hidden.SetWindowBorder(TRect{4, 4, 4, 4});
  // With the border hidden, even a point on the frame counts as client.
  hidden.SetBorderShown(false);
  EXPECT_EQ(hidden.HitTest(1, 1, 200, 100), THit::Client);
  // Inside another control the zones stay, unless the parent lays the form out.
  TCustomWPForm inside;
  inside.SetWindowBorder(TRect{4, 4, 4, 4});
  inside.Parented = true;
  EXPECT_EQ(inside.HitTest(1, 1, 200, 100), THit::TopLeft);
  inside.AlignedInParent = true;
  // Once the parent lays the form out, the sizing zones go away even inside the frame.
  EXPECT_EQ(inside.HitTest(1, 1, 200, 100), THit::Client);
}

// Window sizes are the client plus 4 (2 on each side). The limits are 104 x 84 to 304 x 204 as
// windows, and the client rounds to the nearest step above the minimum.
TEST(WPFormSizing, LimitsStepsCollapseAndSnap) {
  struct Case {
    const char* name;
    TRect proposed;
    TSizingEdge edge;
    bool snap, alt;
    TRect result;
  } cases[] = {
      // Border 2 on every side; client minimum 100 x 80, maximum 300 x 200, steps of 10 x 20,
      // caption size 100 x 20.
      {"inside the limits, rounded to steps", {0, 0, 158, 128}, TSizingEdge::BottomRight, false, false, {0, 0, 154, 124}},
      {"too large, right edge meets the limit", {0, 0, 500, 100}, TSizingEdge::Right, false, false, {0, 0, 304, 104}},
      {"too small from the left: left edge moves", {100, 0, 150, 100}, TSizingEdge::Left, false, false, {46, 0, 150, 104}},
      {"past half-way to the caption: collapses", {0, 0, 200, 52}, TSizingEdge::Bottom, false, false, {0, 0, 104, 24}},
      {"at half-way: stays at the minimum", {0, 0, 200, 54}, TSizingEdge::Bottom, false, false, {0, 0, 204, 84}},
      {"top edge collapses upwards", {0, 50, 200, 100}, TSizingEdge::Top, false, false, {0, 76, 104, 100}},
      {"snaps to the other form's left edge", {0, 0, 255, 104}, TSizingEdge::Right, true, false, {0, 0, 250, 104}},
      {"the same without snapping takes the step", {0, 0, 255, 104}, TSizingEdge::Right, false, false, {0, 0, 254, 104}},
      {"bottom snaps; the step is kept from it", {0, 0, 204, 150}, TSizingEdge::Bottom, true, false, {0, 0, 204, 155}},
      {"Alt: no snapping", {0, 0, 204, 150}, TSizingEdge::Bottom, true, true, {0, 0, 204, 144}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomWPForm f;
    f.SetWindowBorder(TRect{2, 2, 2, 2});
    f.SetMinMax(TRect{100, 80, 300, 200});
    f.CaptionSize = TPoint{100, 20};
    f.SizingSnap = TPoint{10, 20};
    TSizingContext ctx;
    ctx.SnapOn = c.snap;
    ctx.AltHeld = c.alt;
    // The work area is huge, so its edges never compete with the other form's edges for the snap.
    ctx.WorkArea = TRect{-1000, -1000, 5000, 5000};
    ctx.OtherForms = {TRect{250, 155, 600, 400}};
    EXPECT_EQ(f.Sizing(c.proposed, c.edge, ctx), c.result);
  }
}

TEST(WPFormSizing, MinMaxCapsAndDefinesTheCaption) {
  TCustomWPForm f;
  f.SetMinMax(TRect{50, 40, 9000, 10000});
  // Both maxima are capped at 8192.
  EXPECT_EQ(f.MinMax(), (TRect{50, 40, 8192, 8192}));
  // Setting the limits also sets the caption size to the minimum, 50 x 40.
  EXPECT_EQ(f.CaptionSize, (TPoint{50, 40}));
  f.SetWindowBorder(TRect{3, 5, 3, 5});
  // Track sizes add the border: 50 + 3 + 3 = 56, 40 + 5 + 5 = 50, 8192 + 6 = 8198, 8192 + 10 =
  // 8202.
  EXPECT_EQ(f.MinTrackSize(), (TPoint{56, 50}));
  EXPECT_EQ(f.MaxTrackSize(), (TPoint{8198, 8202}));
}

TEST(WPFormClamp, TopLevelParentedAndLayered) {
  DesktopWorkArea = TRect{0, 0, 1920, 1080};
  struct Case {
    const char* name;
    bool parented;
    int32_t x, y, w, h;
    // Worked examples with a 300-wide window on the 1920 x 1080 work area: -1000 becomes 32 - 300
    // = -268, 5000 becomes 1920 - 32 = 1888, and 2000 down becomes 1080 - 16 = 1064.
    TPoint result;
  } cases[] = {
      {"inside", false, 100, 100, 300, 200, {100, 100}},
      {"far left keeps 32 pixels", false, -1000, 100, 300, 200, {-268, 100}},
      {"far right keeps 32 pixels", false, 5000, 100, 300, 200, {1888, 100}},
      {"above keeps the caption", false, 100, -500, 300, 200, {100, -16}},
      {"below keeps 16 pixels", false, 100, 2000, 300, 200, {100, 1064}},
      {"parented", true, 900, -50, 300, 200, {608, -16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomWPForm f;
    f.Parented = c.parented;
    // The last argument is the parent's area. A parented form clamps against its 640 x 480 instead
    // of the desktop, so x = 640 - 32 = 608.
    EXPECT_EQ(f.ClampPosition(c.x, c.y, c.w, c.h, TRect{0, 0, 640, 480}), c.result);
  }
}

TEST(WPFormCaption, CollapseAndRestore) {
  TCustomWPForm f;
  f.SetMinMax(TRect{100, 80, 300, 200});
  f.CaptionSize = TPoint{100, 20};
  f.ClientSize = TPoint{240, 160};
  f.Maximized = true;
  f.SetCaptionized(true);
  EXPECT_TRUE(f.Captionized());
  EXPECT_FALSE(f.Maximized);
  // Collapsing drops the maximised state and sets the client to the caption size.
  EXPECT_EQ(f.ClientSize, (TPoint{100, 20}));
  // While collapsed, UpdateNormalSize keeps the saved 240 x 160, so restoring brings it back.
  f.UpdateNormalSize();  // collapsed: the saved size stays
  f.SetCaptionized(false);
  EXPECT_EQ(f.ClientSize, (TPoint{240, 160}));
  EXPECT_FALSE(f.Captionized());
}

TEST(WPFormStyle, ClickPolicy) {
  TCustomWPForm f;
  EXPECT_FALSE(f.ExStyle().TransparentInput);
  EXPECT_FALSE(f.ExStyle().ClipChildren);  // a paint root paints its children itself
  f.SetPaintFlags(f.PaintFlags() & ~pfSolid);
  // Without pfSolid, the window lets input through.
  EXPECT_TRUE(f.ExStyle().TransparentInput);
}

}  // namespace
}  // namespace capyra

namespace capyra {
namespace {

TEST(WPFormScaling, LimitsBorderCaptionAndSnapDistanceFollowTheScale) {
  struct Case {
    int32_t m, d;
    TRect minMax, border;
    TPoint caption;
    int32_t snap;
  } cases[] = {
      {3, 2, {150, 60, 900, 300}, {3, 6, 3, 3}, {150, 30}, 12},
      {1, 2, {50, 20, 300, 100}, {1, 2, 1, 1}, {50, 10}, 4},
      {5, 4, {125, 50, 750, 250}, {2, 5, 2, 2}, {125, 25}, 10},  // integer arithmetic truncates
      {4, 4, {100, 40, 600, 200}, {2, 4, 2, 2}, {100, 20}, 8},   // no change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m << "/" << c.d);
    TCustomWPForm f;
    f.SetMinMax(TRect{100, 40, 600, 200});
    f.SetWindowBorder(TRect{2, 4, 2, 2});
    f.CaptionSize = TPoint{100, 20};
    f.SetBounds(TRect{30, 40, 230, 160});
    f.Font().SetHeight(16);
    f.ScaleBy(c.m, c.d);
    EXPECT_EQ(f.MinMax(), c.minMax);
    EXPECT_EQ(f.WindowBorder(), c.border);
    EXPECT_EQ(f.NCBorder(), c.border);
    EXPECT_EQ(f.CaptionSize, c.caption);
    EXPECT_EQ(f.SnapDistance, c.snap);
    // The font height scales in floating point, without truncation.
    EXPECT_FLOAT_EQ(f.Font().Height(), 16.0f * static_cast<float>(c.m) / static_cast<float>(c.d));
    EXPECT_EQ(f.Bounds().Left, 30);  // the top-left corner stays
    EXPECT_EQ(f.Bounds().Top, 40);
  }
}

}  // namespace
}  // namespace capyra

namespace capyra {
namespace {

TEST(WPFormWindowPos, FilledInClampedAndBorderFollowsTheState) {
  DesktopWorkArea = TRect{0, 0, 1920, 1080};
  // The window rectangle is 308 x 208: a 300 x 200 client plus 4 on each side.
  const TRect current{100, 100, 408, 308};  // 300 x 200 client in a 4-pixel border
  const TRect monitor{0, 0, 1920, 1050};
  struct Row {
    const char* name;
    // The request rectangle is followed by the no-move flag and then the no-size flag.
    TWindowPos pos;
    TWindowState state;
    TWindowPos result;
    bool borderShown;
  } rows[] = {
      {"plain move", {{200, 150, 508, 358}, false, false}, TWindowState::Normal, {{200, 150, 508, 358}, false, false}, true},
      {"dragged off the right edge", {{1900, 150, 2208, 358}, false, false}, TWindowState::Normal,
       {{1888, 150, 2196, 358}, false, false}, true},
      {"dragged above the top", {{200, -300, 508, -92}, false, false}, TWindowState::Normal,
       {{200, -16, 508, 192}, false, false}, true},
      // A size-only request keeps the position, and the flag stays while nothing moves.
      {"size only", {{0, 0, 408, 258}, true, false}, TWindowState::Normal, {{100, 100, 508, 358}, true, false}, true},
      {"move only", {{150, 120, 0, 0}, false, true}, TWindowState::Normal, {{150, 120, 458, 328}, false, true}, true},
      {"maximised takes the monitor", {{100, 100, 408, 308}, true, true}, TWindowState::Maximized,
       {{0, 0, 1920, 1050}, false, false}, false},
      {"minimised hides the border", {{100, 100, 408, 308}, true, true}, TWindowState::Minimized,
       {{100, 100, 408, 308}, true, true}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TCustomWPForm f;
    f.SetWindowBorder(TRect{4, 4, 4, 4});
    EXPECT_EQ(f.WindowPosChanging(r.pos, current, r.state, monitor), r.result);
    EXPECT_EQ(f.BorderShown(), r.borderShown);
    // The non-client border follows whether the border is shown.
    EXPECT_EQ(f.NCBorder(), (r.borderShown ? TRect{4, 4, 4, 4} : TRect{}));
  }
  // Left past the right edge of a smaller desktop: a size-only request brings the window
  // back in and so loses its no-move flag.
  TCustomWPForm f;
  const TWindowPos grown{{0, 0, 400, 208}, true, false};
  // At 2500 the 400-wide window is clamped to 1888, so the position changes and the no-move flag
  // is cleared.
  EXPECT_EQ(f.WindowPosChanging(grown, TRect{2500, 100, 2808, 308}, TWindowState::Normal, monitor),
            (TWindowPos{{1888, 100, 2288, 308}, false, false}));
}

TEST(WPFormWindowPos, NoFlickerSizingHoldsTheParentOnlyWhenTheSizeChanges) {
  struct Row {
    const char* name;
    bool option;
    TRect proposed;
    bool locks;
  } rows[] = {
      {"grows", true, {0, 0, 260, 120}, true},
      {"rounded back to the same size", true, {0, 0, 201, 100}, false},
      {"without the option", false, {0, 0, 260, 120}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TCustomWPForm f;
    f.SetMinMax(TRect{100, 50, 600, 400});
    f.SizingSnap = TPoint{10, 10};
    if (r.option) f.Options |= wpNoFlickerSizing;
    TSizingContext ctx;
    ctx.SnapOn = false;
    // Both the proposed and current rectangles are whole windows, since no window border is set.
    const TSizingResult res = f.SizingRequest(r.proposed, TSizingEdge::BottomRight, ctx, TRect{0, 0, 200, 100});
    // The hold is needed only when the rounded size differs from the current 200 x 100. A 201-wide
    // request rounds back to 200 with steps of 10, so it does not lock.
    EXPECT_EQ(res.LockParentUpdates, r.locks);
    // The rectangle matches plain Sizing; the request only adds the lock decision.
    EXPECT_EQ(res.Rect, f.Sizing(r.proposed, TSizingEdge::BottomRight, ctx));
  }
}

// Records the client rectangles the form places and counts the frame changes.
struct TRecordingFormHost : TFormWindowHost {
  std::vector<TRect> placed;
  int frames = 0;
  void PlaceWindow(const TRect& client) override { placed.push_back(client); }
  void FrameChanged() override { ++frames; }
  void HoldParentUpdates() override {}
};

TEST(WPFormWindowPos, TheWindowFollowsBoundsAndBorderChanges) {
  TCustomWPForm f;
  TRecordingFormHost host;
  f.FormHost = &host;
  f.SetWindowBorder(TRect{2, 3, 2, 2});
  // Setting the border reports one frame change.
  EXPECT_EQ(host.frames, 1);
  f.SetBounds(TRect{10, 20, 110, 70});
  ASSERT_EQ(host.placed.size(), 1u);
  // PlaceWindow receives the client bounds, not the window rectangle.
  EXPECT_EQ(host.placed[0], (TRect{10, 20, 110, 70}));
  EXPECT_EQ(f.ClientSize, (TPoint{100, 50}));
  // The window adds the border 2, 3, 2, 2: 10 - 2 = 8, 20 - 3 = 17, 110 + 2 = 112, 70 + 2 = 72.
  EXPECT_EQ(f.WindowRectOf(f.Bounds()), (TRect{8, 17, 112, 72}));
  EXPECT_EQ(f.ClientRectOf(TRect{8, 17, 112, 72}), f.Bounds());
  // A 3 x 3 window minus the border would give right 1 and bottom 1. The right and bottom are held
  // at the left and top, leaving the empty rectangle 2, 3, 2, 3.
  EXPECT_EQ(f.ClientRectOf(TRect{0, 0, 3, 3}), (TRect{2, 3, 2, 3}));  // never negative
}

}  // namespace
}  // namespace capyra
