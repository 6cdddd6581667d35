#include "app/ThumbHost.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "capture/ScreenGrab.h"
#include "platform/XWindowManagerRequests.h"

namespace capyra {

TThumbHost::TThumbHost(QWidget& mainWindow) : main_(mainWindow) {}

TThumbHost::~TThumbHost() { delete current_.data(); }

void TThumbHost::CreateThumbnail(std::unique_ptr<TDIB>& image, TPointF start) {
  if (current_ || !image) return;
  auto* w = new TQtThumbWindow(*this, image, start, Menu);
  current_ = w;
  // The capture's overlay still covers the screen: what lies under it is the frozen screen.
  if (const TDIB* frozen = FreezeScreen()) w->SetDesktopPicture(*frozen, DesktopOrigin);
  w->show();
  w->Thumb().UpdateNow();
}

void TThumbHost::DropThumbnail() {
  // Forgotten first, so the window frees itself when it has faded out.
  QPointer<TQtThumbWindow> old = current_;
  current_ = nullptr;
  if (!old) return;
  // One already hidden with the main window has no frames left to fade out with.
  if (!old->isVisible()) {
    old->deleteLater();
  } else {
    old->Thumb().SetVisible_Anim(false);
    old->Thumb().Wake();  // the fade runs on the thumbnail's own ticks
  }
}

void TThumbHost::MainShown(bool shown) {
  if (!followMain_ || !current_) return;
  current_->Thumb().SetVisible_Anim(shown);
  current_->Thumb().Wake();
  if (shown) ArrangeThumbnail();
}

void TThumbHost::ArrangeThumbnail() {
  // Right under the main window, never above it: the thumbnail must not cover its buttons.
  if (!current_ || !current_->isVisible() || !main_.isVisible()) return;
  const auto thumb = static_cast<xcb_window_t>(current_->winId());
  const auto main = static_cast<xcb_window_t>(main_.winId());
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
  if (!current_ || !current_->isVisible() || !main_.isVisible()) return;
  const auto thumb = static_cast<xcb_window_t>(current_->winId());
  const auto main = static_cast<xcb_window_t>(main_.winId());
  // A window manager that took the request as "lower to the bottom" left the thumbnail
  // under every other window. Raising the two in turn puts it right under the main window;
  // the main window is arranged for only as it is shown, raised or activated, when it is to
  // be in front anyway. The window manager carries out these requests after the restack,
  // in the order they were made, so one still waiting changes nothing in the outcome.
  if (!StackedDirectlyBelow(thumb, main)) RaiseDirectlyBelow(thumb, main);
}

TPoint TThumbHost::PointerPos() const {
  const QPoint p = QCursor::pos();
  return TPoint{p.x(), p.y()};
}

TRect TThumbHost::MainBounds() const {
  const QRect r = main_.frameGeometry();
  return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

TRect TThumbHost::MainMonitor() const {
  const QRect f = main_.frameGeometry();
  const QScreen* s = QGuiApplication::screenAt(f.center());
  if (!s) s = main_.screen() ? main_.screen() : QGuiApplication::primaryScreen();
  if (!s) return TRect{0, 0, 1920, 1080};
  const QRect g = s->geometry();
  return TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

int32_t TThumbHost::MainClientMiddleY() const { return main_.mapToGlobal(QPoint(0, main_.height() / 2)).y(); }

bool TThumbHost::MainVisible() const { return main_.isVisible(); }

bool TThumbHost::MainActive() const { return main_.isActiveWindow(); }

void TThumbHost::WakeThumb() {
  if (current_) current_->Thumb().Wake();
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

bool TThumbHost::IsCurrentThumb(const TThumbForm* thumb) const { return current_ && &current_->Thumb() == thumb; }

void TThumbHost::ForgetThumb(const TThumbForm* thumb) {
  if (IsCurrentThumb(thumb)) current_ = nullptr;
}

}  // namespace capyra
