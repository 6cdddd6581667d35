/*
 * Connects a thumbnail form to a layered window that is not kept on top. Showing and hiding the
 * window are reported to the form. Mouse presses, moves and releases go to the form as points in
 * window coordinates, except that a right press opens the pop-up menu. On close, the form decides
 * whether the window deletes itself.
 */
#include "platform/QtThumbWindow.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>

#include "platform/Trace.h"
#include "platform/XConnection.h"

namespace capyra {

namespace {
TPoint PointOf(const QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  return TPoint{p.x(), p.y()};
}
}  // namespace

// Bases are built in the order they are declared, so the holder's form exists before
// TQtLayeredWindow's constructor takes a reference to it.
TQtThumbWindow::TQtThumbWindow(TThumbDesk& desk, std::unique_ptr<TDIB>& image, TPointF start, QMenu* menu)
    : TThumbFormHolder{std::make_unique<TThumbForm>(desk, image, start)}, TQtLayeredWindow(*Form, false), menu_(menu) {
  setWindowTitle(QStringLiteral("Thumbnail"));
  setObjectName(QStringLiteral("ThumbForm"));
  setCursor(Qt::DragMoveCursor);
  Form->SetHost(this);
}

// The form is hidden and loses its host while the layered base still exists, so it keeps no
// pointer to a window that is being torn down.
TQtThumbWindow::~TQtThumbWindow() {
  Form->FormHide();
  Form->SetHost(nullptr);
}

void TQtThumbWindow::showEvent(QShowEvent* e) {
  TQtLayeredWindow::showEvent(e);
  Form->FormShow();
}

void TQtThumbWindow::hideEvent(QHideEvent* e) {
  Form->FormHide();
  TQtLayeredWindow::hideEvent(e);
}

void TQtThumbWindow::closeEvent(QCloseEvent* e) {
  // An orphan (its capture was dropped) goes for good; the current one only hides.
  if (Form->FormCloseFrees()) setAttribute(Qt::WA_DeleteOnClose);
  e->accept();
}

void TQtThumbWindow::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    if (!menu_) return;
    menu_->popup(e->globalPosition().toPoint());
    if (TraceEnabled()) {
      // A test stopping the program here sees the menu as the server shows it before any
      // paint of ours.
      if (xcb_connection_t* c = QtXcbConnection()) xcb_flush(c);
      TraceMark("thumb-menu-shown");
    }
    return;
  }
  // The right button has already returned above, so any button other than left reaches the form as
  // Middle.
  Form->FormMouseDown(e->button() == Qt::LeftButton ? TThumbButton::Left : TThumbButton::Middle, PointOf(e));
}

void TQtThumbWindow::enterEvent(QEnterEvent* e) {
  Form->Wake();
  TQtLayeredWindow::enterEvent(e);
}

void TQtThumbWindow::mouseMoveEvent(QMouseEvent* e) { Form->FormMouseMove(PointOf(e)); }

void TQtThumbWindow::mouseReleaseEvent(QMouseEvent* e) {
  // Only a left release ends a press on the form; other releases are dropped.
  if (e->button() == Qt::LeftButton) Form->FormMouseUp();
}

}  // namespace capyra
