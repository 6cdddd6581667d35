#include "app/ThumbHost.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "capture/ScreenGrab.h"
#include "platform/XConnection.h"
#include "platform/QtRunsOnWayland.h"
#include "platform/XWindowManagerRequests.h"
#include "platform/wayland/WlThumbSurface.h"

namespace capyra {

TThumbHost::TThumbHost(QWidget& mainWindow) : main_(mainWindow) {
  // A thumbnail that stopped under the screen saver breathes again when it goes off.
  if (xcb_connection_t* c = QtXcbConnection())
    saver_ = std::make_unique<TXScreenSaverWatch>(c, QtRootWindow(), [this](bool on) {
      if (!on) WakeThumb();
    });
}

TThumbHost::~TThumbHost() { delete current_.data(); }

TThumbForm* TThumbHost::CurrentForm() const {
  if (auto* x = dynamic_cast<TQtThumbWindow*>(current_.data())) return &x->Thumb();
  if (auto* w = dynamic_cast<TWlThumbSurface*>(current_.data())) return w->Form();
  return nullptr;
}

void TThumbHost::CreateThumbnail(std::unique_ptr<TDIB>& image, TPointF start) {
  if (current_ || !image) return;
  if (QtRunsOnWayland()) {
    if (TWlThumbSurface* s = TWlThumbSurface::Create(*this, image, start, Menu)) {
      current_ = s;
      restingOutput_ = s->Output();
      s->SetVisible(true);
      s->Thumb().UpdateNow();
      return;
    }
    restingOutput_.reset();  // no layer-shell: an ordinary window beside the main one
  }
  auto* w = new TQtThumbWindow(*this, image, start, Menu);
  current_ = w;
  // The capture's overlay still covers the screen: what lies under it is the frozen screen.
  if (const TDIB* frozen = FreezeScreen()) w->SetDesktopPicture(*frozen, DesktopOrigin);
  w->show();
  w->Thumb().UpdateNow();
}

void TThumbHost::DropThumbnail() {
  // Forgotten first, so the window frees itself when it has faded out.
  TThumbForm* form = CurrentForm();
  QPointer<QObject> old = current_;
  current_ = nullptr;
  if (!old || !form) return;
  // One already hidden with the main window has no frames left to fade out with.
  if (!form->Host() || !form->Host()->IsVisible()) {
    old->deleteLater();
  } else {
    form->SetVisible_Anim(false);
    form->Wake();  // the fade runs on the thumbnail's own ticks
  }
}

void TThumbHost::MainShown(bool shown) {
  TThumbForm* form = CurrentForm();
  if (!followMain_ || !form) return;
  form->SetVisible_Anim(shown);
  form->Wake();
  if (shown) ArrangeThumbnail();
}

bool TThumbHost::StackableWindows(xcb_window_t& thumb, xcb_window_t& main) const {
  // Only X windows are stacked by the program: on Wayland the thumbnail is a layer surface.
  auto* window = dynamic_cast<TQtThumbWindow*>(current_.data());
  if (!window || !window->isVisible() || !main_.isVisible() || QtRunsOnWayland()) return false;
  thumb = static_cast<xcb_window_t>(window->winId());
  main = static_cast<xcb_window_t>(main_.winId());
  return true;
}

void TThumbHost::ArrangeThumbnail() {
  // Right under the main window, never above it: the thumbnail must not cover its buttons.
  xcb_window_t thumb = 0, main = 0;
  if (!StackableWindows(thumb, main)) return;
  if (StackedDirectlyBelow(thumb, main)) {
    arrangeTries_ = 0;
    return;
  }
  if (StackDirectlyBelow(thumb, main)) {
    arrangeTries_ = 0;
    QTimer::singleShot(kArrangeRetryMs, &main_, [this] { CheckArrangement(); });
    return;
  }
  // A window just shown is on the screen once the window manager has mapped it.
  if (arrangeTries_ >= kArrangeTries) return;
  ++arrangeTries_;
  QTimer::singleShot(kArrangeRetryMs, &main_, [this] { ArrangeThumbnail(); });
}

void TThumbHost::CheckArrangement() {
  xcb_window_t thumb = 0, main = 0;
  if (!StackableWindows(thumb, main)) return;
  // A window manager that took the request as "lower to the bottom" left the thumbnail
  // under every other window. Raising the two in turn puts it right under the main window;
  // the main window is arranged for only as it is shown, raised or activated, when it is to
  // be in front anyway. The window manager carries out these requests after the restack,
  // in the order they were made, so one still waiting changes nothing in the outcome.
  if (!StackedDirectlyBelow(thumb, main)) RaiseDirectlyBelow(thumb, main);
}

TPoint TThumbHost::PointerPos() const {
  // Qt sees the pointer over its own windows only, not over our layer surface.
  TPoint over;
  if (auto* w = dynamic_cast<TWlThumbSurface*>(current_.data()); w && w->PointerOver(over)) return over;
  const QPoint p = QCursor::pos();
  return TPoint{p.x(), p.y()};
}

TRect TThumbHost::MainBounds() const {
  if (restingOutput_) return TRect{restingOutput_->Right, restingOutput_->Top, restingOutput_->Right, restingOutput_->Bottom};
  const QRect r = main_.frameGeometry();
  return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

TRect TThumbHost::MainMonitor() const {
  if (restingOutput_) return *restingOutput_;
  const QRect f = main_.frameGeometry();
  const QScreen* s = QGuiApplication::screenAt(f.center());
  if (!s) s = main_.screen() ? main_.screen() : QGuiApplication::primaryScreen();
  if (!s) return TRect{0, 0, 1920, 1080};
  const QRect g = s->geometry();
  return TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

int32_t TThumbHost::MainClientMiddleY() const {
  if (restingOutput_) return restingOutput_->Top + restingOutput_->Height() / 2;
  return main_.mapToGlobal(QPoint(0, main_.height() / 2)).y(); }

bool TThumbHost::MainVisible() const { return main_.isVisible(); }

bool TThumbHost::MainActive() const { return main_.isActiveWindow(); }

void TThumbHost::WakeThumb() {
  if (TThumbForm* form = CurrentForm()) form->Wake();
}

void TThumbHost::RaiseMain() {
  main_.raise();
  ArrangeThumbnail();
}

void TThumbHost::DragOut() {
  if (!StartDragOut) return;
  // The main window steps aside for the drop targets without taking the thumbnail along.
  followMain_ = false;
  main_.hide();
  dragging_ = true;
  struct TRestore {
    TThumbHost& h;
    ~TRestore() {
      h.dragging_ = false;
      h.followMain_ = true;
      h.main_.show();
      h.main_.raise();
      h.ArrangeThumbnail();
      h.main_.raise();
    }
  } restore{*this};
  StartDragOut();
}

bool TThumbHost::IsCurrentThumb(const TThumbForm* thumb) const { return current_ && CurrentForm() == thumb; }

void TThumbHost::ForgetThumb(const TThumbForm* thumb) {
  if (IsCurrentThumb(thumb)) current_ = nullptr;
}

}  // namespace capyra
