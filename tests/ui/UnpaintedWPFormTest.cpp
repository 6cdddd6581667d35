// Focus and activation of framework forms placed inside other controls, the linked caption
// control, and the right-click cancel of a modal form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/UnpaintedWPForm.h"
#include "ui/WPControl.h"

namespace capyra {
namespace {

// A panel holding three windowed children: a panel, then forms A and B on top.
struct TFormsInPanel {
  TUnpaintedWPForm owner;  // the form the panel sits on
  TWPControl panel;
  TWPControl other;
  TUnpaintedWPForm a, b;
  TFormsInPanel() {
    owner.SetBounds(TRect{0, 0, 400, 300});
    panel.SetParent(&owner);
    for (TQuickControl* c : std::vector<TQuickControl*>{&other, &a, &b}) {
      c->SetVisible(false);
      c->SetParent(&panel);
    }
    a.Parented = b.Parented = true;
    other.SetVisible(true);
  }
};

TEST(UnpaintedWPForm, ShowingAndHidingInsideAControlMovesTheFocus) {
  using F = TFormsInPanel;
  struct Pick {
    static TQuickControl* A(F& f) { return &f.a; }
    static TQuickControl* B(F& f) { return &f.b; }
    static TQuickControl* Other(F& f) { return &f.other; }
  };
  struct Row {
    const char* name;
    bool noAutoFocus, showB;
    TQuickControl* (*afterShowA)(F&);
    TQuickControl* (*afterHideA)(F&);
  } rows[] = {
      // A shown takes the focus; hidden, the topmost other shown sibling gets it.
      {"alone", false, false, Pick::A, Pick::Other},
      {"B shown before, on top", false, true, Pick::A, Pick::B},
      // Without automatic focus A leaves the focus where it was.
      {"no automatic focus", true, false, nullptr, Pick::Other},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    F f;
    if (r.showB) f.b.SetVisible(true);
    f.other.SetFocus();
    TQuickControl* before = FocusedControl();
    if (r.noAutoFocus) f.a.SetPaintFlags(f.a.PaintFlags() | pfNoAutoFocus);
    f.a.SetVisible(true);
    if (r.afterShowA) {
      EXPECT_EQ(FocusedControl(), r.afterShowA(f));
      EXPECT_EQ(f.owner.ActiveControl, &f.a);
    } else {
      EXPECT_EQ(FocusedControl(), before);
      EXPECT_EQ(f.owner.ActiveControl, nullptr);
    }
    f.a.Deactivated();
    EXPECT_EQ(LastActiveWPForm, &f.a);  // deactivated while shown
    f.a.SetVisible(false);
    EXPECT_EQ(LastActiveWPForm, nullptr);
    EXPECT_EQ(FocusedControl(), r.afterHideA(f));
  }
  EXPECT_EQ(FocusedControl(), nullptr);  // everything is gone: nobody keeps the focus
}

TEST(UnpaintedWPForm, ClickActivatesOnlyAParentedFormWithoutTheFocus) {
  TFormsInPanel f;
  f.a.SetVisible(true);
  f.other.SetFocus();
  f.a.MouseActivate();
  EXPECT_EQ(FocusedControl(), &f.a);
  TWPControl inside;  // a control inside A keeps the focus on a click on A
  inside.SetParent(&f.a);
  inside.SetFocus();
  f.a.MouseActivate();
  EXPECT_EQ(FocusedControl(), &inside);
  TUnpaintedWPForm topLevel;
  topLevel.MouseActivate();
  EXPECT_EQ(FocusedControl(), &inside);
}

TEST(UnpaintedWPForm, HiddenOrGoneFormsAreNotRemembered) {
  auto form = std::make_unique<TUnpaintedWPForm>();
  form->SetVisible(false);
  form->Deactivated();
  EXPECT_EQ(LastActiveWPForm, nullptr);  // not shown: not remembered
  form->SetVisible(true);
  form->NoteActive();
  EXPECT_EQ(LastActiveWPForm, form.get());
  form.reset();
  EXPECT_EQ(LastActiveWPForm, nullptr);
}

struct TFakeCaption : TCaptionControl {
  std::string text;
  std::vector<bool> looks;
  void SetCaptionText(const std::string& t) override { text = t; }
  void SetActiveLook(bool active) override { looks.push_back(active); }
};

TEST(UnpaintedWPForm, CaptionControlShowsTheCaptionAndTheActiveState) {
  TUnpaintedWPForm form;
  form.SetCaption("Settings");
  TFakeCaption caption;
  form.SetCaptionControl(&caption);
  EXPECT_EQ(caption.text, "Settings");
  form.SetCaption("Capture");
  EXPECT_EQ(caption.text, "Capture");
  form.Activated();
  form.Deactivated();
  EXPECT_EQ(caption.looks, (std::vector<bool>{true, false}));
  form.StayOnTop = true;
  form.BeforeRecreateWindow();
  EXPECT_FALSE(form.StayOnTop);
}

TEST(UnpaintedWPForm, RightPressOnANonClientPartCancelsTheModalForm) {
  struct Row {
    const char* name;
    int32_t level;
    bool deactivated;  // the active form lost activation before the press
    THit hit;
    bool cancels;
  } rows[] = {
      {"border", 1, false, THit::Left, true},
      {"corner", 1, false, THit::BottomRight, true},
      {"client", 1, false, THit::Client, false},
      {"outside every window", 1, false, THit::Nowhere, false},
      {"nested modal loop", 2, false, THit::Top, false},
      {"no modal loop", 0, false, THit::Top, false},
      {"hook removed on deactivation", 1, true, THit::Top, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TUnpaintedWPForm modal, active;
    ModalLoops() = TModalLoops{r.level, &modal};
    active.Activated();
    if (r.deactivated) active.Deactivated();
    EXPECT_EQ(ModalRightPress(r.hit), r.cancels);
    EXPECT_EQ(modal.ModalResult, r.cancels ? mrCancel : mrNone);
    active.Deactivated();
    EXPECT_EQ(ModalHookOwner(), nullptr);
    ModalLoops() = TModalLoops{};
  }
}

}  // namespace
}  // namespace capyra
