#pragma once
// A framework form in a real window: the form draws its own frame around its client area
// and its controls into one scratch bitmap per paint; presses on the frame size the window
// by the form's rules (limits, steps, snapping to sibling forms and the work area), every
// position the window takes is kept reachable, and the frame goes while the window is
// minimised or maximised. A form inside a panel of another form's window is a child window
// placed where the panel keeps it. Dropped files go to the control under the drop.
#include <QEventLoop>
#include <QTouchEvent>
#include <QWidget>

#include "ui/WPFormPainting.h"

namespace capyra {

class TQtWPFormWindow : public QWidget, public TFormWindowHost {
 public:
  // Top-level when ParentWindow is null; otherwise Form sits inside a control of
  // ParentWindow's form and this window is a child of that one.
  explicit TQtWPFormWindow(TWPForm& form, TQtWPFormWindow* parentWindow = nullptr);
  ~TQtWPFormWindow() override;

  TWPForm& Form() { return form_; }
  // Shows the form and runs a modal loop until its ModalResult is set; returns it.
  int32_t ShowModal();
  // Ends the running modal loop with Result.
  void EndModal(int32_t result);

  void PlaceWindow(const TRect& client) override;
  void FrameChanged() override;
  // Holds the updates of the window under this one until the event loop is idle again.
  void HoldParentUpdates() override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  // The window rectangle in the parent window's (or the screen's) coordinates of a client
  // rectangle of the form, and back.
  QRect WindowGeometryOf(const TRect& client) const;
  TRect ClientOfGeometry(const QRect& g) const;
  // The window took a new place or size: the form's rules decide where it stays.
  void FollowGeometry();
  TSizingContext SizingContextNow() const;
  TWindowState StateNow() const;
  TRect MaximizedArea() const;
  TQuickWinControl* DropTarget(QPoint windowPos, TPoint& at);
  // A touch that starts near the frame sizes the window like a press on it; true when taken.
  bool TouchSizing(QTouchEvent* e);
  // Sizing from the frame: the dragged edges follow the pointer at Global.
  void SizeTo(QPoint global);

  TWPForm& form_;
  TQtWPFormWindow* parentWindow_;
  QRect known_;         // the geometry the form's rules last settled on
  bool placing_ = false;
  TSizingEdge sizing_ = TSizingEdge::None;
  QPoint sizingAnchor_;  // global pointer position at the press
  QRect sizingStart_;
  QEventLoop* modalLoop_ = nullptr;
};

}  // namespace capyra
