// Framework forms in real windows on Qt's offscreen platform: frame and client area read
// back from the window, a child form kept on the edge of its panel, sizing from the frame,
// positions kept reachable, dropped files, and the right-click cancel of a modal form.
#include "platform/QtWPFormWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QTimer>
#include <QUrl>
#include <string>
#include <vector>

#include "tests/platform/OffscreenApplication.h"
#include "ui/WPControl.h"
#include "ui/WallPaper.h"

namespace capyra {
namespace {

uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

void SendMouse(QWidget& w, QEvent::Type type, QPoint local, Qt::MouseButton button) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent e(type, QPointF(local), QPointF(w.mapToGlobal(local)), button,
                type == QEvent::MouseMove ? held : Qt::MouseButtons(button), Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

TEST(WPFormWindow, FrameAndClientAreaAreDrawnIntoTheWindow) {
  testing::EnsureOffscreenApplication();
  struct Row {
    const char* name;
    TRect border;
    QSize window;
  } rows[] = {
      {"bevelled frame", {3, 3, 3, 3}, {206, 156}},
      {"no frame", {0, 0, 0, 0}, {200, 150}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TWPForm form;
    form.Color = 0xFF336699;
    form.SetWindowBorder(r.border);
    form.SetBounds(TRect{100, 100, 300, 250});
    TQtWPFormWindow window(form);
    EXPECT_EQ(window.size(), r.window);
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(Rgb(shot, 100, 75), 0x336699u);  // client
    if (r.border.Left > 0) {
      EXPECT_EQ(Rgb(shot, 0, 0), 0u);  // the black outer line
      EXPECT_EQ(Rgb(shot, 205, 155), 0u);
      EXPECT_EQ(shot.pixel(1, 50), 0xFF000000u | BevelLight(0xFF336699));  // lit from the top left
      EXPECT_EQ(shot.pixel(204, 50), 0xFF000000u | BevelDark(0xFF336699));
    } else {
      EXPECT_EQ(Rgb(shot, 0, 0), 0x336699u);
    }
  }
}

// A form holding a panel that keeps its child forms on the edges they touch; the child form
// touching the right edge is a window of its own inside the form's window.
TEST(WPFormWindow, ChildFormFollowsThePanelsEdge) {
  testing::EnsureOffscreenApplication();
  TWPForm form;
  form.Color = 0xFF202020;
  form.SetWindowBorder(TRect{2, 2, 2, 2});
  form.SetBounds(TRect{0, 0, 400, 300});
  TWPControl panel;
  panel.Options = wpSnapChildren;
  panel.Color = 0xFF00A000;
  panel.SetBounds(TRect{10, 10, 310, 210});
  panel.SetParent(&form);
  TWPForm child;
  child.Color = 0xFFC00000;
  child.SetWindowBorder(TRect{1, 1, 1, 1});
  child.SetBounds(TRect{201, 51, 299, 149});  // its frame touches the panel's right edge
  child.SetParent(&panel);
  TQtWPFormWindow window(form);
  TQtWPFormWindow childWindow(child, &window);
  // The child window sits inside the panel: form frame 2 + panel 10 + its own frame.
  EXPECT_EQ(childWindow.geometry(), QRect(212, 62, 100, 100));
  QImage shot = window.grab().toImage();
  EXPECT_EQ(Rgb(shot, 262, 112), 0xC00000u);
  EXPECT_EQ(Rgb(shot, 150, 112), 0x00A000u);
  panel.SetBounds(TRect{10, 10, 370, 210});  // 60 wider
  EXPECT_EQ(child.Bounds(), (TRect{261, 51, 359, 149}));
  EXPECT_EQ(childWindow.geometry(), QRect(272, 62, 100, 100));
  shot = window.grab().toImage();
  EXPECT_EQ(Rgb(shot, 262, 112), 0x00A000u);  // the panel where the child was
  EXPECT_EQ(Rgb(shot, 322, 112), 0xC00000u);
  EXPECT_EQ(Rgb(shot, 272, 112), 0u);  // the child's frame line
}

// A child form with the no-flicker option holds the window under it still while the panel
// moves it along, until the move's queued events are through; one without it does not.
TEST(WPFormWindow, ChildFormMovedByThePanelHoldsTheWindowWithNoFlickerSizing) {
  testing::EnsureOffscreenApplication();
  for (const bool noFlicker : {true, false}) {
    SCOPED_TRACE(noFlicker ? "with wpNoFlickerSizing" : "without it");
    TWPForm form;
    form.SetBounds(TRect{0, 0, 400, 300});
    TWPControl panel;
    panel.Options = wpSnapChildren;
    panel.SetBounds(TRect{10, 10, 310, 210});
    panel.SetParent(&form);
    TWPForm child;
    child.SetBounds(TRect{200, 50, 300, 150});
    child.SetParent(&panel);
    if (noFlicker) child.Options |= wpNoFlickerSizing;
    TQtWPFormWindow window(form);
    TQtWPFormWindow childWindow(child, &window);
    window.show();
    QApplication::processEvents();
    panel.SetBounds(TRect{10, 10, 350, 210});
    EXPECT_EQ(childWindow.geometry(), QRect(250, 60, 100, 100));
    EXPECT_EQ(window.updatesEnabled(), !noFlicker);
    QApplication::processEvents();
    EXPECT_TRUE(window.updatesEnabled());
  }
}

// The stay-on-top style reaches a top-level window, never one inside another window.
TEST(WPFormWindow, StayOnTopStyleOfTopLevelWindows) {
  testing::EnsureOffscreenApplication();
  struct Row {
    const char* name;
    bool stayOnTop, inside;
    bool hint;
  } rows[] = {
      {"top-level, stay-on-top", true, false, true},
      {"top-level, normal", false, false, false},
      {"inside another window", true, true, false},
  };
  TWPForm owner;
  owner.SetBounds(TRect{0, 0, 300, 200});
  TQtWPFormWindow ownerWindow(owner);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TWPForm form;
    form.StayOnTop = r.stayOnTop;
    form.SetBounds(TRect{10, 10, 110, 60});
    if (r.inside) form.SetParent(&owner);
    TQtWPFormWindow window(form, r.inside ? &ownerWindow : nullptr);
    window.show();
    EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), r.hint);
    EXPECT_EQ(window.isWindow(), !r.inside);
  }
}

TEST(WPFormWindow, SizingFromTheFrameFollowsTheFormsRules) {
  testing::EnsureOffscreenApplication();
  TWPForm form;
  form.SetWindowBorder(TRect{4, 4, 4, 4});
  form.SetMinMax(TRect{100, 60, 400, 300});
  form.SizingSnap = TPoint{10, 10};
  form.ScreenSnap = false;
  form.SetBounds(TRect{0, 0, 160, 100});
  form.Options |= wpNoFlickerSizing;
  TQtWPFormWindow window(form);
  TWPForm child;
  child.SetBounds(TRect{10, 10, 60, 60});
  child.SetParent(&form);
  child.Options |= wpNoFlickerSizing;
  child.SetMinMax(TRect{20, 20, 200, 200});
  child.SetWindowBorder(TRect{3, 3, 3, 3});
  child.ScreenSnap = false;
  TQtWPFormWindow childWindow(child, &window);
  window.show();
  struct Row {
    const char* name;
    QPoint press, to;
    QSize size;
  } rows[] = {
      {"right edge, rounded to a step", {166, 50}, {203, 50}, {208, 108}},
      {"bottom edge, held at the maximum height", {100, 107}, {100, 600}, {208, 308}},
      {"back below the minimum width", {206, 50}, {20, 50}, {108, 308}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SendMouse(window, QEvent::MouseButtonPress, r.press, Qt::LeftButton);
    SendMouse(window, QEvent::MouseMove, r.to, Qt::NoButton);
    SendMouse(window, QEvent::MouseButtonRelease, r.to, Qt::LeftButton);
    EXPECT_EQ(window.size(), r.size);
    EXPECT_EQ(form.ClientSize, (TPoint{r.size.width() - 8, r.size.height() - 8}));
  }
  // A child form with the no-flicker option holds its parent window still until the
  // sizing's queued events are through.
  const QPoint corner(childWindow.width() - 1, childWindow.height() - 1);
  SendMouse(childWindow, QEvent::MouseButtonPress, corner, Qt::LeftButton);
  SendMouse(childWindow, QEvent::MouseMove, corner + QPoint(30, 20), Qt::NoButton);
  EXPECT_EQ(childWindow.size(), QSize(86, 76));
  EXPECT_FALSE(window.updatesEnabled());
  QApplication::processEvents();
  EXPECT_TRUE(window.updatesEnabled());
  SendMouse(childWindow, QEvent::MouseButtonRelease, corner, Qt::LeftButton);
}

// A finger (no contact size reported: a fingertip's reach) near the thin frame sizes the
// window; one on the client area is left to the form's controls.
TEST(WPFormWindow, TouchNearTheFrameSizesTheWindow) {
  testing::EnsureOffscreenApplication();
  static QPointingDevice finger(QStringLiteral("finger"), 1, QInputDevice::DeviceType::TouchScreen,
                                QPointingDevice::PointerType::Finger,
                                QInputDevice::Capability::Position | QInputDevice::Capability::Area, 2, 0);
  auto touch = [&](QWidget& w, QEvent::Type type, QEventPoint::State state, QPoint local) {
    QEventPoint point(1, state, QPointF(local), QPointF(w.mapToGlobal(local)));
    QTouchEvent e(type, &finger, Qt::NoModifier, {point});
    static_cast<QObject&>(w).event(&e);
  };
  struct Row {
    const char* name;
    QPoint start;
    QSize size;
  } rows[] = {
      {"on the right strip", {202, 50}, {234, 108}},
      {"just inside the client area by the strip", {196, 50}, {234, 108}},
      {"in the middle", {100, 50}, {204, 108}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TWPForm form;
    form.SetWindowBorder(TRect{2, 4, 2, 4});
    form.SetMinMax(TRect{50, 50, 500, 500});
    form.SetPaintFlags(form.PaintFlags() & ~pfTouchTarget);
    form.ScreenSnap = false;
    form.SetBounds(TRect{0, 0, 200, 100});
    TQtWPFormWindow window(form);
    touch(window, QEvent::TouchBegin, QEventPoint::State::Pressed, r.start);
    const QPoint to = window.mapToGlobal(r.start + QPoint(30, 0));
    touch(window, QEvent::TouchUpdate, QEventPoint::State::Updated, window.mapFromGlobal(to));
    touch(window, QEvent::TouchEnd, QEventPoint::State::Released, window.mapFromGlobal(to));
    EXPECT_EQ(window.size(), r.size);
  }
}

TEST(WPFormWindow, AWindowMovedAwayIsKeptReachable) {
  testing::EnsureOffscreenApplication();
  DesktopWorkArea = TRect{0, 0, 1920, 1080};
  TWPForm form;
  form.SetWindowBorder(TRect{2, 2, 2, 2});
  form.SetBounds(TRect{100, 100, 300, 200});
  TQtWPFormWindow window(form);
  window.show();
  window.move(5000, -400);
  EXPECT_EQ(window.pos(), QPoint(1888, -16));
  EXPECT_EQ(form.Bounds(), (TRect{1890, -14, 2090, 86}));
  window.move(300, 200);
  EXPECT_EQ(window.pos(), QPoint(300, 200));
}

TEST(WPFormWindow, DroppedFilesReachTheFormUnderThem) {
  testing::EnsureOffscreenApplication();
  TWPForm form;
  form.SetWindowBorder(TRect{2, 2, 2, 2});
  form.SetBounds(TRect{0, 0, 200, 100});
  TWPControl panel;
  panel.SetBounds(TRect{100, 0, 200, 100});
  panel.SetParent(&form);
  std::vector<std::string> formGot, panelGot;
  TPoint panelAt{-1, -1};
  form.OnDropFiles = [&](TQuickWinControl&, const std::vector<std::string>& p, TPoint) { formGot = p; };
  panel.OnDropFiles = [&](TQuickWinControl&, const std::vector<std::string>& p, TPoint at) {
    panelGot = p;
    panelAt = at;
  };
  TQtWPFormWindow window(form);
  // Straight to the window: the drag manager of the offscreen platform has no drag running.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Bild Ä.png")), QUrl(QStringLiteral("https://example.org/x.png")),
                QUrl::fromLocalFile(QStringLiteral("/tmp/b.jpg"))});
  QDropEvent onPanel(QPointF(152, 22), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  static_cast<QObject&>(window).event(&onPanel);
  EXPECT_EQ(panelGot, (std::vector<std::string>{"/tmp/Bild Ä.png", "/tmp/b.jpg"}));  // local files only
  EXPECT_EQ(panelAt, (TPoint{50, 20}));
  EXPECT_TRUE(formGot.empty());
  QDropEvent onForm(QPointF(12, 12), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  static_cast<QObject&>(window).event(&onForm);
  EXPECT_EQ(formGot.size(), 2u);
  QMimeData remoteOnly;
  remoteOnly.setUrls({QUrl(QStringLiteral("https://example.org/x.png"))});
  formGot.clear();
  QDropEvent remote(QPointF(12, 12), Qt::CopyAction, &remoteOnly, Qt::LeftButton, Qt::NoModifier);
  static_cast<QObject&>(window).event(&remote);
  EXPECT_TRUE(formGot.empty());
}

TEST(WPFormWindow, RightPressOnTheFrameCancelsTheModalForm) {
  testing::EnsureOffscreenApplication();
  TWPForm form;
  form.SetWindowBorder(TRect{4, 4, 4, 4});
  form.SetMinMax(TRect{50, 50, 500, 500});
  form.SetBounds(TRect{100, 100, 300, 200});
  TQtWPFormWindow window(form);
  bool clientPressLeftItOpen = false;
  QTimer::singleShot(0, &window, [&] {
    SendMouse(window, QEvent::MouseButtonPress, QPoint(100, 50), Qt::RightButton);  // client: nothing
    clientPressLeftItOpen = window.isVisible() && form.ModalResult == mrNone;
    SendMouse(window, QEvent::MouseButtonPress, QPoint(1, 50), Qt::RightButton);  // frame
  });
  QTimer::singleShot(5000, &window, [&] { window.EndModal(-1); });  // a bound on the wait
  EXPECT_EQ(window.ShowModal(), mrCancel);
  EXPECT_TRUE(clientPressLeftItOpen);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(ModalLoops().Level, 0);
  EXPECT_EQ(ModalHookOwner(), nullptr);
}

}  // namespace
}  // namespace capyra
