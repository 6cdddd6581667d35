#pragma once
// TInputForm: the full-screen overlay over every monitor. It shows the frozen screen
// under the tint, owns the layer drawn over it and the worker thread that ticks once per
// displayed frame, and turns Qt's mouse, key, wheel and touch events into the overlay's
// handlers. It bypasses the window manager, stays on top and grabs keyboard and pointer
// while open.
// Everything of one capture is set up by Open and torn down when the overlay closes; the
// window itself, with its screen-sized drawing surface, is deleted once it has closed.
#include <QRegion>
#include <QWidget>
#include <memory>

#include "capture/CatchThread.h"
#include "capture/Magnifier.h"
#include "capture/NormalView.h"
#include "capture/OverlayDesk.h"
#include "capture/OverlayInput.h"
#include "capture/OverlayState.h"
#include "capture/OverlayText.h"
#include "capture/TouchGestures.h"
#include "gfx/DIBmp.h"
#include "ui/CommonQuickControls.h"
#include "ui/WPForm.h"

namespace capyra {

class TCatchHost;
class TQtOverlayDesk;
class TWlOverlaySurface;

class TInputForm : public QWidget {
  Q_OBJECT
 public:
  TInputForm();
  ~TInputForm() override;

  // FormCreate: sets the overlay up for the grab just made (ScreenCopy, DesktopOrigin).
  // With Wayland surfaces the overlay is shown on them and this window stays unmapped.
  void Open(bool zoomMode, std::unique_ptr<TWlOverlaySurface> wayland = nullptr);
  // Places the overlay over the virtual screen, shows it and takes keyboard and pointer.
  void ShowOverlay();
  // Finishes the overlay with the current selection. The worker has stopped when the
  // selection and annotations are read: State's Strokes (element 0 the selection) are the
  // final ones.
  void Commit();
  // Closes the overlay without a capture.
  void Cancel();
  void StopCatchThread();
  // Asks for a repaint of a client rectangle, or of everything. Main thread.
  void RequestRepaint(const TRect& r, bool all);
  // The handlers of the open overlay (null while none is open).
  TOverlayInput* Input() { return input_.get(); }
  // The pointer in screen coordinates, and the cursor over the overlay.
  bool ReadPointer(TPoint& screen);
  void SetOverlayCursor(TOverlayCursor cursor);

  std::unique_ptr<TOverlayState> State;  // the open capture's shared state
  std::unique_ptr<TDIB> Layer;  // the premultiplied picture over the frozen screen
  std::unique_ptr<TDIB> Mascot;
  // The form's controls: the form is their paint root, the drawing surface CapBox fills it.
  TCustomWPForm Controls;
  TQuickPaintBox CapBox;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void CapBoxPaint(TQuickPaintBox& box);
  void TraceSettledView();
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;  // FormClose
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool event(QEvent* e) override;  // touch screens

 private:
  void FormDeactivate();
  // The overlay is no longer the active window: finishes the capture when another
  // program took the focus, else takes the focus back.
  void FocusLeft();
  void FormDestroy();
  bool MagnifiedPaint() const;
  void PaintNormal(const QRegion& region, TDIB* target);
  void PaintMagnifierView(TDIB* target);
  // A paint of Region into Target (the window's picture), and what follows every paint.
  void PaintLayer(TDIB& target, const QRegion& region);
  void FinishPaint();
  void OpenOnWayland();
  QImage* BackingStoreImage();

  std::unique_ptr<TWlOverlaySurface> wayland_;  // the surfaces on a Wayland desktop
  std::unique_ptr<TCatchHost> host_;
  std::unique_ptr<TCatchThread> catchThread_;
  std::unique_ptr<TQtOverlayDesk> desk_;
  std::unique_ptr<TOverlayInput> input_;
  TTouchGestures touch_;
  TNormalView normalView_;
  TQuickOverlayText readoutText_;
  std::unique_ptr<TDIB> magnifierFrame_;  // the magnifier's 24-bit back buffer
  std::unique_ptr<TDIB> fallbackFrame_;   // where the window's surface cannot be drawn into
  QMetaObject::Connection deactivateRoute_;
  QRegion paintRegion_;  // of the paint in progress
  bool closing_ = true;  // nothing open
  bool wasActive_ = false;
  bool firstFrameTraced_ = false;
  bool settledViewTraced_ = false;
  bool firstPaint_ = false;  // nothing drawn into the layer yet
};

}  // namespace capyra
