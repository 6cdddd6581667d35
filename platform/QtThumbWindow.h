#pragma once
// The thumbnail's window on X11: a layered window that owns its TThumbForm, hands it the
// mouse, subscribes it to the frame clock while shown, and frees itself on close once the
// form is no longer the current thumbnail.
#include <memory>

#include "platform/QtLayeredWindow.h"
#include "thumb/ThumbForm.h"

class QMenu;

namespace capyra {

// Keeps the form alive before the window's base is built on it.
struct TThumbFormHolder {
  std::unique_ptr<TThumbForm> Form;
};

class TQtThumbWindow : private TThumbFormHolder, public TQtLayeredWindow {
 public:
  // Takes Image over; Menu is the pop-up of a right click (not owned).
  TQtThumbWindow(TThumbDesk& desk, std::unique_ptr<TDIB>& image, TPointF start, QMenu* menu);
  ~TQtThumbWindow() override;

  TThumbForm& Thumb() { return *Form; }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;  // the pointer over a resting thumbnail wakes it

 private:
  QMenu* menu_;
};

}  // namespace capyra
