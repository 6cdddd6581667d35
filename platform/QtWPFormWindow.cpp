/*
 * Hosts a framework form in a Qt widget. PlaceWindow turns the form's client bounds into window
 * geometry. In the other direction, move and resize events go through FollowGeometry, which lets
 * the form's rules settle the rectangle and then sets the form's bounds from it. The placing_ flag
 * and known_ keep these two paths from feeding each other. Presses and touches on the frame start
 * a sizing drag, and each step of the drag goes through SizingRequest. ShowModal runs a nested
 * event loop that EndModal or a modal right press ends. Drops go to the control that DropTargetAt
 * finds.
 */
#include "platform/QtWPFormWindow.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTouchEvent>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <string>
#include <vector>

#include "gfx/ScratchPool.h"
#include "ui/QuickDispMetrics.h"

namespace capyra {

namespace {
// QRect's right() and bottom() are inclusive, while TRect's Right and Bottom lie one past the
// edge. For example, QRect(10, 20, 5, 5) becomes {10, 20, 15, 25}.
TRect ToRect(const QRect& r) { return TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// Only the eight frame zones size the window; every other zone gives None.
TSizingEdge EdgeOf(THit hit) {
  switch (hit) {
    case THit::Left: return TSizingEdge::Left;
    case THit::Right: return TSizingEdge::Right;
    case THit::Top: return TSizingEdge::Top;
    case THit::TopLeft: return TSizingEdge::TopLeft;
    case THit::TopRight: return TSizingEdge::TopRight;
    case THit::Bottom: return TSizingEdge::Bottom;
    case THit::BottomLeft: return TSizingEdge::BottomLeft;
    case THit::BottomRight: return TSizingEdge::BottomRight;
    default: return TSizingEdge::None;
  }
}

Qt::CursorShape CursorOf(THit hit) {
  switch (hit) {
    case THit::Left:
    case THit::Right: return Qt::SizeHorCursor;
    case THit::Top:
    case THit::Bottom: return Qt::SizeVerCursor;
    case THit::TopLeft:
    case THit::BottomRight: return Qt::SizeFDiagCursor;
    case THit::TopRight:
    case THit::BottomLeft: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
  }
}

// Keeps only local files; other URLs, null data and data without URLs give fewer paths or none.
std::vector<std::string> LocalPaths(const QMimeData* mime) {
  std::vector<std::string> paths;
  if (!mime || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  return paths;
}
}  // namespace

// A top-level window is frameless because the form paints its own frame. A child window takes no
// window flags.
TQtWPFormWindow::TQtWPFormWindow(TWPForm& form, TQtWPFormWindow* parentWindow)
    : QWidget(parentWindow, parentWindow ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint),
      form_(form),
      parentWindow_(parentWindow) {
  // A window inside another cannot stay above the others; a top-level one takes the form's
  // style when its native window is made. That window lives as long as this host: Qt keeps it
  // through hiding, showing, modality and flag changes, so the form never sees it made anew.
  if (!parentWindow && form_.StayOnTop) setWindowFlag(Qt::WindowStaysOnTopHint);
  // Every pixel comes from the form: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // With tracking on, moves without a pressed button still reach mouseMoveEvent, which sets the
  // frame cursor.
  setMouseTracking(true);
  // A form inside another window leaves its drops to that window's form, whose tree holds it.
  setAcceptDrops(!parentWindow);
  // Needed so that event() sees touch events and can hand them to TouchSizing.
  setAttribute(Qt::WA_AcceptTouchEvents);
  if (form_.NoActivate) {
    // Shown without taking the focus, and never given it by a click.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  }
  form_.Parented = parentWindow != nullptr;
  // The form reports rectangles in client coordinates; the frame border shifts them into widget
  // coordinates.
  form_.OnInvalidateRect = [this](const TRect& r) {
    const TRect b = form_.NCBorder();
    update(r.Left + b.Left, r.Top + b.Top, r.Width(), r.Height());
  };
  form_.FormHost = this;
  // Places the window for the form's current bounds right away.
  PlaceWindow(form_.Bounds());
}

TQtWPFormWindow::~TQtWPFormWindow() {
  // Clears the host only while it still points here, so a host set later stays in place.
  if (form_.FormHost == this) form_.FormHost = nullptr;
  form_.OnInvalidateRect = nullptr;
}

// For a child window, the window rectangle is shifted by the offset of the form's parent control
// within the owner form, plus the owner's border. For example, a control at (10, 20) under an
// owner border of (4, 30) moves the rectangle by (14, 50).
QRect TQtWPFormWindow::WindowGeometryOf(const TRect& client) const {
  TRect w = form_.WindowRectOf(client);
  if (parentWindow_) {
    // Client coordinates of the control holding the form, inside the parent window.
    TWPForm& owner = parentWindow_->Form();
    const TPoint o = form_.Parent() && form_.Parent() != &owner ? form_.Parent()->OffsetIn(&owner) : TPoint{};
    const TRect b = owner.NCBorder();
    w = Offset(w, o.X + b.Left, o.Y + b.Top);
  }
  return ToQRect(w);
}

TRect TQtWPFormWindow::ClientOfGeometry(const QRect& g) const {
  // Shifting by where an empty client rectangle maps to and by the form's border undoes the parent
  // offset that WindowGeometryOf adds, before ClientRectOf turns the window rectangle back into a
  // client rectangle.
  const QRect here = WindowGeometryOf(TRect{});  // where client (0, 0) of the parent maps to
  const TRect w = Offset(ToRect(g), -here.left() - form_.NCBorder().Left, -here.top() - form_.NCBorder().Top);
  return form_.ClientRectOf(w);
}

void TQtWPFormWindow::PlaceWindow(const TRect& client) {
  const QRect g = WindowGeometryOf(client);
  // known_ is recorded even when nothing moves, so FollowGeometry treats this geometry as settled.
  // While placing_ is set, a call made from FollowGeometry's SetBounds only records known_.
  known_ = g;
  if (g == geometry() || placing_) return;
  placing_ = true;
  setGeometry(g);
  placing_ = false;
}

void TQtWPFormWindow::FrameChanged() {
  // The client area stays where it is; the window grows or shrinks around it.
  PlaceWindow(form_.Bounds());
  update();
}

TWindowState TQtWPFormWindow::StateNow() const {
  // Minimised is checked first, so a state with both flags reports Minimized.
  if (windowState() & Qt::WindowMinimized) return TWindowState::Minimized;
  if (windowState() & Qt::WindowMaximized) return TWindowState::Maximized;
  return TWindowState::Normal;
}

TRect TQtWPFormWindow::MaximizedArea() const {
  // The area is the parent's contents rectangle for a child window; for a top-level window it is
  // the screen's available area, falling back to the primary screen and then to the window's own
  // geometry.
  if (parentWindow_) return ToRect(parentWindow_->contentsRect());
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? ToRect(s->availableGeometry()) : ToRect(geometry());
}

void TQtWPFormWindow::FollowGeometry() {
  // Geometry set by this class, or geometry that has not changed, needs no settling.
  if (placing_) return;
  const QRect now = geometry();
  if (now == known_) return;
  const TRect parentClient = parentWindow_ ? ToRect(parentWindow_->rect()) : TRect{};
  // The form gets the new rectangle, the last settled one, the state, the maximise area and the
  // parent's client rectangle, and it may return a different rectangle; that rectangle is applied.
  const TWindowPos pos =
      form_.WindowPosChanging(TWindowPos{ToRect(now)}, ToRect(known_), StateNow(), MaximizedArea(), parentClient);
  const QRect settled = ToQRect(pos.Rect);
  known_ = settled;
  if (settled != now) {
    placing_ = true;
    setGeometry(settled);
    placing_ = false;
  }
  placing_ = true;  // the form's bounds follow the window, not the other way round
  form_.SetBounds(ClientOfGeometry(settled));
  placing_ = false;
  update();
}

void TQtWPFormWindow::moveEvent(QMoveEvent*) { FollowGeometry(); }
void TQtWPFormWindow::resizeEvent(QResizeEvent*) { FollowGeometry(); }

void TQtWPFormWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::WindowStateChange) {
    // The frame is shown only in the normal state. Maximized is updated only when the frame's
    // visibility flips.
    const bool shown = StateNow() == TWindowState::Normal;
    if (shown != form_.BorderShown()) {
      form_.SetBorderShown(shown);
      form_.Maximized = StateNow() == TWindowState::Maximized;
    }
  }
  QWidget::changeEvent(e);
}

void TQtWPFormWindow::showEvent(QShowEvent* e) {
  form_.SetVisible(true);
  QWidget::showEvent(e);
}

void TQtWPFormWindow::hideEvent(QHideEvent* e) {
  form_.SetVisible(false);
  QWidget::hideEvent(e);
}

bool TQtWPFormWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) form_.Activated();
  if (e->type() == QEvent::WindowDeactivate) form_.Deactivated();
  if (e->type() == QEvent::TouchBegin || e->type() == QEvent::TouchUpdate || e->type() == QEvent::TouchEnd) {
    // A touch taken for sizing is consumed; otherwise it goes on to QWidget's handling.
    if (TouchSizing(static_cast<QTouchEvent*>(e))) return true;
  }
  return QWidget::event(e);
}

bool TQtWPFormWindow::TouchSizing(QTouchEvent* e) {
  // Only the first point of the touch drives sizing.
  if (e->points().isEmpty()) return false;
  const QEventPoint& pt = e->points().first();
  if (e->type() == QEvent::TouchBegin) {
    // A finger near the frame sizes the window, even a little outside the thin strip.
    const QPoint p = mapFromGlobal(pt.globalPosition()).toPoint();
    // Without a reported contact size, a fingertip's reach.
    const QSizeF d = pt.ellipseDiameters();
    const int fingertip = DispMetrics(1).ScalePhysical(8);
    // For example, diameters of 20×14 give radii of 10 and 7. A diameter of 0.6 would round to 0,
    // and std::max keeps it at 1.
    const int rx = d.width() > 0 ? std::max(1, qRound(d.width() / 2)) : fingertip;
    const int ry = d.height() > 0 ? std::max(1, qRound(d.height() / 2)) : fingertip;
    const TTouchHit hit = form_.TouchHitTest(TPoint{p.x(), p.y()}, TRect{p.x() - rx, p.y() - ry, p.x() + rx, p.y() + ry},
                                             width(), height());
    // A control under the touch wins over the frame, so no sizing starts.
    sizing_ = hit.Control ? TSizingEdge::None : EdgeOf(hit.Zone);
    if (sizing_ == TSizingEdge::None) return false;
    sizingAnchor_ = pt.globalPosition().toPoint();
    sizingStart_ = geometry();
    e->accept();
    return true;
  }
  // An update or end without a sizing start falls through to default handling.
  if (sizing_ == TSizingEdge::None) return false;
  SizeTo(pt.globalPosition().toPoint());
  // The end event still applies its position before sizing stops.
  if (e->type() == QEvent::TouchEnd) sizing_ = TSizingEdge::None;
  e->accept();
  return true;
}

void TQtWPFormWindow::SizeTo(QPoint global) {
  // For example, when sizing from Left with the pointer 30 pixels left of the anchor, Left goes
  // from 100 to 70 and Right stays put. SizingRequest may then limit or snap the result.
  const QPoint d = global - sizingAnchor_;
  TRect r = ToRect(sizingStart_);
  if (MovesLeft(sizing_)) r.Left += d.x();
  if (MovesRight(sizing_)) r.Right += d.x();
  if (MovesTop(sizing_)) r.Top += d.y();
  if (MovesBottom(sizing_)) r.Bottom += d.y();
  const TSizingResult res = form_.SizingRequest(r, sizing_, SizingContextNow(), ToRect(geometry()));
  if (res.LockParentUpdates) HoldParentUpdates();
  setGeometry(ToQRect(res.Rect));
}

void TQtWPFormWindow::paintEvent(QPaintEvent* e) {
  const QRect box = e->rect() & rect();
  if (box.isEmpty()) return;
  // One bitmap of the window for the frame and the client area together.
  TDIBmp* scratch = AcquireScratch(width(), height(), true);
  const TRect b = form_.NCBorder();
  const TRect area = ToRect(box);
  scratch->SetClipRect(area);
  form_.PaintFrame(*scratch);
  scratch->MoveOrigin(b.Left, b.Top);
  scratch->SetClipRect(Offset(area, -b.Left, -b.Top));
  form_.PaintArea(*scratch, Offset(area, -b.Left, -b.Top));
  scratch->MoveOrigin(-b.Left, -b.Top);
  scratch->ResetClipRect();
  const QImage image(scratch->PixelArray(), scratch->Width(), scratch->Height(), scratch->WidthBytes(),
                     QImage::Format_ARGB32_Premultiplied);
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // Only the dirty part of the image is drawn, in place; Source mode replaces pixels, including
  // their alpha.
  painter.drawImage(box.topLeft(), image, box);
  painter.end();
  ReleaseScratch(scratch);
}

TSizingContext TQtWPFormWindow::SizingContextNow() const {
  TSizingContext ctx;
  ctx.SnapOn = form_.ScreenSnap;
  // Alt is read at every sizing step, so pressing or releasing it takes effect mid-drag.
  ctx.AltHeld = QGuiApplication::keyboardModifiers() & Qt::AltModifier;
  ctx.SnapDistance = form_.SnapDistance;
  if (parentWindow_) {
    ctx.WorkArea = ToRect(parentWindow_->rect());
    // The other shown framework forms in the same window that snap and are not maximised.
    for (QObject* o : parentWindow_->children()) {
      auto* w = dynamic_cast<TQtWPFormWindow*>(o);
      if (w && w != this && w->isVisible() && w->form_.ScreenSnap && !w->form_.Maximized)
        ctx.OtherForms.push_back(ToRect(w->geometry()));
    }
  } else {
    // With no screen at all, WorkArea keeps its default.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) ctx.WorkArea = ToRect(s->availableGeometry());
  }
  return ctx;
}

void TQtWPFormWindow::HoldParentUpdates() {
  QWidget* held = parentWidget() ? parentWidget() : this;
  // When updates are already held, a second hold adds no second timer.
  if (!held->updatesEnabled()) return;
  held->setUpdatesEnabled(false);
  // Let go once the events queued by this size change have been handled.
  QTimer::singleShot(0, held, [held] { held->setUpdatesEnabled(true); });
}

void TQtWPFormWindow::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const THit hit = form_.HitTest(p.x(), p.y(), width(), height());
  // After a right press that ModalRightPress takes, every top-level host whose ModalResult is set
  // ends its loop.
  if (e->button() == Qt::RightButton && ModalRightPress(hit)) {
    // The modal loop of the cancelled form ends now.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* host = dynamic_cast<TQtWPFormWindow*>(w); host && host->form_.ModalResult != mrNone)
        host->EndModal(host->form_.ModalResult);
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  // Any left press activates the form; sizing starts only on a frame zone.
  form_.MouseActivate();
  sizing_ = EdgeOf(hit);
  if (sizing_ == TSizingEdge::None) return;
  sizingAnchor_ = e->globalPosition().toPoint();
  sizingStart_ = geometry();
}

void TQtWPFormWindow::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (sizing_ == TSizingEdge::None) {
    // When not sizing, the cursor follows the hit zone under the pointer.
    setCursor(CursorOf(form_.HitTest(p.x(), p.y(), width(), height())));
    return;
  }
  SizeTo(e->globalPosition().toPoint());
}

// Any button release ends a sizing drag.
void TQtWPFormWindow::mouseReleaseEvent(QMouseEvent*) { sizing_ = TSizingEdge::None; }

int32_t TQtWPFormWindow::ShowModal() {
  TModalLoops& loops = ModalLoops();
  const TModalLoops outer = loops;
  // The outer level is saved here and restored at the end, so nested modal forms stack.
  loops = TModalLoops{outer.Level + 1, &form_};
  form_.ModalResult = mrNone;
  setWindowModality(Qt::ApplicationModal);
  show();
  activateWindow();
  form_.Activated();  // the form is active while its loop runs, whether or not the desktop says so
  QEventLoop loop;
  modalLoop_ = &loop;
  // If ModalResult was set while showing or activating the form, the loop is skipped. EndModal
  // called before this point only sets the result.
  if (form_.ModalResult == mrNone) loop.exec();
  modalLoop_ = nullptr;
  form_.Deactivated();
  hide();
  setWindowModality(Qt::NonModal);
  loops = outer;
  return form_.ModalResult;
}

void TQtWPFormWindow::EndModal(int32_t result) {
  form_.ModalResult = result;
  if (modalLoop_) modalLoop_->quit();
}

TQuickWinControl* TQtWPFormWindow::DropTarget(QPoint windowPos, TPoint& at) {
  const TRect b = form_.NCBorder();
  // Drag positions are in window coordinates; subtracting the border gives client coordinates.
  return DropTargetAt(form_, TPoint{windowPos.x() - b.Left, windowPos.y() - b.Top}, at);
}

void TQtWPFormWindow::dragEnterEvent(QDragEnterEvent* e) {
  TPoint at;
  // A drag is accepted only with at least one local file and a drop target under the pointer.
  if (!LocalPaths(e->mimeData()).empty() && DropTarget(e->position().toPoint(), at)) e->acceptProposedAction();
}

void TQtWPFormWindow::dragMoveEvent(QDragMoveEvent* e) {
  TPoint at;
  // The file list was checked on enter; each move only checks the target again.
  if (DropTarget(e->position().toPoint(), at)) {
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

void TQtWPFormWindow::dropEvent(QDropEvent* e) {
  TPoint at;
  TQuickWinControl* target = DropTarget(e->position().toPoint(), at);
  const std::vector<std::string> paths = LocalPaths(e->mimeData());
  // With no target or no local paths, the drop is left unaccepted.
  if (!target || paths.empty()) return;
  e->acceptProposedAction();
  target->DropFiles(paths, at);
}

}  // namespace capyra
