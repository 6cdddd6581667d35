// The quick fonts of the controls: made on first use, copied from the parent while the
// control follows it, freed from it by a change of their own, scaled with the control.
#include <gtest/gtest.h>

#include <vector>

#include "ui/QuickControls.h"

namespace capyra {
namespace {

struct TTree {
  std::vector<TRect> invalidated;  // outlives the controls, which repaint as they go
  TQuickWinControl root, panel;
  TQuickGraphicControl label;
  TTree() {
    root.SetPaintFlags(root.PaintFlags() | pfPaintRoot);
    root.SetBounds(TRect{0, 0, 100, 60});
    root.OnInvalidateRect = [this](const TRect& r) { invalidated.push_back(r); };
    panel.SetBounds(TRect{10, 10, 90, 50});
    label.SetBounds(TRect{5, 5, 45, 25});
    panel.SetParent(&root);
    label.SetParent(&panel);
  }
};

TEST(ControlFont, FollowsTheParentUntilItChangesItself) {
  TTree t;
  t.root.Font().SetHeight(20);
  // Made on first use as a copy of the parent's, through every level.
  EXPECT_FLOAT_EQ(t.label.Font().Height(), 20);
  EXPECT_FLOAT_EQ(t.panel.Font().Height(), 20);
  t.root.Font().SetWeight(0.5f);
  EXPECT_FLOAT_EQ(t.label.Font().Weight(), 0.5f);
  EXPECT_TRUE(t.label.ParentFont());

  // The panel's own change ends its following, not the label's.
  t.panel.Font().SetHeight(30);
  EXPECT_FALSE(t.panel.ParentFont());
  EXPECT_TRUE(t.label.ParentFont());
  EXPECT_FLOAT_EQ(t.label.Font().Height(), 30);
  t.root.Font().SetHeight(12);
  EXPECT_FLOAT_EQ(t.panel.Font().Height(), 30);
  EXPECT_FLOAT_EQ(t.label.Font().Height(), 30);

  // Following again copies the parent at once.
  t.panel.SetParentFont(true);
  EXPECT_FLOAT_EQ(t.panel.Font().Height(), 12);
  EXPECT_FLOAT_EQ(t.label.Font().Height(), 12);
  EXPECT_FLOAT_EQ(t.label.Font().Weight(), 0.5f);
}

TEST(ControlFont, AControlMovedToAnotherParentTakesItsFont) {
  TTree t;
  TQuickWinControl other;
  other.SetParent(&t.root);
  t.panel.Font().SetHeight(18);
  other.Font().SetHeight(40);
  t.label.SetParentFont(true);
  EXPECT_FLOAT_EQ(t.label.Font().Height(), 18);
  t.label.SetParent(&other);
  EXPECT_FLOAT_EQ(t.label.Font().Height(), 40);
}

TEST(ControlFont, ScalingMultipliesTheHeightWithinLimits) {
  struct Case {
    float height;
    int32_t m, d;
    float expected;
  } cases[] = {
      {12, 3, 2, 18}, {16, 1, 2, 8}, {12, 1, 100, 1}, {600, 2, 1, 1000}, {15, 4, 4, 15}, {15, 0, 4, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " * " << c.m << " / " << c.d);
    TTree t;
    t.panel.SetParentFont(false);
    t.panel.Font().SetHeight(c.height);
    t.panel.ScaleFont(c.m, c.d);
    EXPECT_FLOAT_EQ(t.panel.Font().Height(), c.expected);
    // The label follows the panel: it takes the scaled font once, it is not scaled again.
    t.label.ScaleFont(c.m, c.d);
    EXPECT_FLOAT_EQ(t.label.Font().Height(), c.expected);
    EXPECT_TRUE(t.label.ParentFont());
  }
}

TEST(ControlFont, AChangedFontRepaintsTheControl) {
  TTree t;
  t.label.Font();
  t.invalidated.clear();
  t.label.Font().SetItalic(0.25f);
  ASSERT_FALSE(t.invalidated.empty());
  EXPECT_EQ(t.invalidated.back(), (TRect{15, 15, 55, 35}));
}

}  // namespace
}  // namespace capyra
