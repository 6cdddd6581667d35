// Where a touch lands on a framework form (its sizing strips, its client area or a child
// control, by proximity), and which control takes files dropped at a point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/CommonQuickControls.h"
#include "ui/WPControl.h"
#include "ui/WPForm.h"

namespace capyra {
namespace {

TEST(TouchProximity, InsideNearAndOutOfReach) {
  const TRect target{10, 10, 20, 20};
  struct Row {
    const char* name;
    TPoint point;
    TRect contact;
    bool reaches;
    TPoint adjusted;
  } rows[] = {
      {"inside", {15, 15}, {13, 13, 17, 17}, true, {15, 15}},
      {"left of it, contact reaching in", {7, 15}, {4, 12, 11, 18}, true, {10, 15}},
      {"below-right, contact reaching the corner", {22, 22}, {19, 19, 25, 25}, true, {19, 19}},
      {"contact short of it", {5, 15}, {3, 13, 8, 17}, false, {10, 15}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const TProximity e = EvaluateProximity(target, r.point, r.contact);
    EXPECT_EQ(e.Adjusted, r.adjusted);
    if (!r.reaches) {
      EXPECT_EQ(e.Score, kFarthestProximity);
    } else if (target.Contains(r.point.X, r.point.Y)) {
      EXPECT_EQ(e.Score, 0);
    } else {
      EXPECT_GT(e.Score, 0);
      EXPECT_LT(e.Score, kFarthestProximity);
    }
  }
  // Nearer scores lower with the same contact size.
  const int32_t near = EvaluateProximity(target, {9, 15}, {5, 11, 13, 19}).Score;
  const int32_t far = EvaluateProximity(target, {7, 15}, {3, 11, 11, 19}).Score;
  EXPECT_LT(near, far);
  EXPECT_EQ(EvaluateProximity(TRect{}, {0, 0}, {-5, -5, 5, 5}).Score, kFarthestProximity);
}

// A 200 x 100 window with a 6-pixel border around a form holding one touch-target child
// (a paint box at 20,20 - 60,60 of the client area).
TEST(TouchProximity, BorderStripsClientAndChildren) {
  struct Row {
    const char* name;
    TRect minMax;
    bool maximized, wholeClient, noBorder;
    TPoint point;
    THit zone;
    bool onChild;
  } rows[] = {
      {"finger on the right strip", {50, 50, 500, 500}, false, false, false, {197, 50}, THit::Right, false},
      {"finger just outside the left strip", {50, 50, 500, 500}, false, false, false, {-3, 50}, THit::Left, false},
      {"finger near the bottom-right corner", {50, 50, 500, 500}, false, false, false, {198, 99}, THit::BottomRight, false},
      {"fixed width: no left or right strip", {50, 50, 50, 500}, false, false, false, {197, 50}, THit::Nowhere, false},
      {"fixed height: no top strip", {50, 50, 500, 50}, false, false, false, {100, 2}, THit::Nowhere, false},
      {"no limits: no strips", {0, 0, 0, 0}, false, false, false, {197, 50}, THit::Nowhere, false},
      {"maximised: no strips", {50, 50, 500, 500}, true, false, false, {197, 50}, THit::Nowhere, false},
      {"no border: no strips", {50, 50, 500, 500}, false, false, true, {197, 50}, THit::Nowhere, false},
      {"the whole client area as the target", {50, 50, 500, 500}, false, true, false, {100, 80}, THit::Client, false},
      {"finger on the child", {50, 50, 500, 500}, false, false, false, {40, 40}, THit::Client, true},
      {"finger beside the child", {50, 50, 500, 500}, false, false, false, {63, 40}, THit::Client, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TCustomWPForm f;
    f.SetDirectMinMax(r.minMax);
    f.Maximized = r.maximized;
    if (!r.noBorder) f.SetWindowBorder(TRect{6, 6, 6, 6});
    f.SetPaintFlags(r.wholeClient ? (f.PaintFlags() | pfTouchTarget) : (f.PaintFlags() & ~pfTouchTarget));
    TQuickPaintBox child;
    child.SetBounds(TRect{14, 14, 54, 54});  // 20,20 - 60,60 in the window with the border
    child.SetParent(&f);
    const TRect contact{r.point.X - 5, r.point.Y - 5, r.point.X + 5, r.point.Y + 5};
    const TTouchHit hit = f.TouchHitTest(r.point, contact, 200, 100);
    EXPECT_EQ(hit.Zone, r.zone);
    EXPECT_EQ(hit.Control, r.onChild ? &child : nullptr);
    EXPECT_EQ(hit.Proximity.Score < kFarthestProximity, r.zone != THit::Nowhere);
  }
  // A hidden child, or one that does not take touch, is no target.
  TCustomWPForm f;
  TQuickPaintBox hidden, noTouch;
  hidden.SetBounds(TRect{0, 0, 50, 50});
  noTouch.SetBounds(TRect{0, 0, 50, 50});
  hidden.SetParent(&f);
  noTouch.SetParent(&f);
  hidden.SetVisible(false);
  noTouch.SetPaintFlags(noTouch.PaintFlags() & ~pfTouchTarget);
  EXPECT_EQ(f.TouchHitTest({10, 10}, TRect{5, 5, 15, 15}, 200, 100).Control, nullptr);
}

TEST(FileDrops, TheInnermostAcceptingControlTakesThem) {
  // A form (root) holding a panel holding a child form; a paint box sits on the child form.
  TCustomWPForm root;
  root.SetBounds(TRect{0, 0, 300, 200});
  TWPControl panel;
  panel.SetBounds(TRect{10, 10, 210, 160});
  panel.SetParent(&root);
  TCustomWPForm inner;
  inner.SetBounds(TRect{20, 30, 120, 110});
  inner.SetParent(&panel);
  TQuickPaintBox box;  // windowless: drops go to the window it sits on
  box.SetBounds(TRect{0, 0, 50, 50});
  box.SetParent(&inner);
  std::vector<std::string> got;
  TPoint gotAt{-1, -1};
  TQuickWinControl* gotBy = nullptr;
  const decltype(root.OnDropFiles) record = [&](TQuickWinControl& c, const std::vector<std::string>& paths, TPoint at) {
    gotBy = &c;
    got = paths;
    gotAt = at;
  };
  const decltype(root.OnDropFiles) none;
  struct Row {
    const char* name;
    bool rootTakes, panelTakes, innerTakes;
    TPoint at;
    TQuickWinControl* target;
    TPoint local;
  } rows[] = {
      {"on the inner form", true, true, true, {35, 45}, &inner, {5, 5}},
      {"inner refuses: its panel takes them", true, true, false, {35, 45}, &panel, {25, 35}},
      {"only the root takes files", true, false, false, {35, 45}, &root, {35, 45}},
      {"beside the panel", true, true, true, {250, 50}, &root, {250, 50}},
      {"nobody takes files", false, false, false, {35, 45}, nullptr, {}},
      {"outside the root", true, true, true, {350, 50}, nullptr, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    root.OnDropFiles = r.rootTakes ? record : none;
    panel.OnDropFiles = r.panelTakes ? record : none;
    inner.OnDropFiles = r.innerTakes ? record : none;
    TPoint local{-1, -1};
    TQuickWinControl* target = DropTargetAt(root, r.at, local);
    EXPECT_EQ(target, r.target);
    if (!target) continue;
    EXPECT_EQ(local, r.local);
    gotBy = nullptr;
    // Names beyond the old 260-character limit and outside ASCII arrive whole.
    const std::vector<std::string> paths{"/tmp/" + std::string(300, 'a') + ".png", "/tmp/Öl fässer.jpg"};
    target->DropFiles(paths, local);
    EXPECT_EQ(gotBy, target);
    EXPECT_EQ(got, paths);
    EXPECT_EQ(gotAt, r.local);
  }
  // A drop that carries no file is not handed on.
  gotBy = nullptr;
  root.OnDropFiles = record;
  root.DropFiles({}, TPoint{1, 1});
  EXPECT_EQ(gotBy, nullptr);
  inner.SetVisible(false);  // hidden: the drop falls to the panel
  panel.OnDropFiles = record;
  TPoint local;
  EXPECT_EQ(DropTargetAt(root, TPoint{35, 45}, local), &panel);
}

}  // namespace
}  // namespace capyra
