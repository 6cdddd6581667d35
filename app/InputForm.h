#pragma once
// TInputForm: the full-screen overlay over every monitor. It shows the frozen screen
// under the tint, owns the layer drawn over it and the worker thread that ticks once per
// displayed frame. It bypasses the window manager, stays on top and grabs keyboard and
// pointer while open.
// Everything of one capture is set up by Open and torn down when the overlay closes; the
// window itself, with its screen-sized drawing surface, is deleted once it has closed.
#include <QWidget>
#include <memory>

#include "capture/CatchThread.h"
#include "capture/OverlayState.h"
#include "gfx/DIBmp.h"

namespace capyra {

class TXCatchHost;

class TInputForm : public QWidget {
  Q_OBJECT
 public:
  TInputForm();
  ~TInputForm() override;

  // FormCreate: sets the overlay up for the grab just made (ScreenCopy, DesktopOrigin).
  void Open(bool zoomMode);
  // Places the overlay over the virtual screen, shows it and takes keyboard and pointer.
  void ShowOverlay();
  // Finishes the overlay with the current selection.
  void Commit();
  void StopCatchThread();

  std::unique_ptr<TOverlayState> State;  // the open capture's shared state
  std::unique_ptr<TDIB> Layer;  // the premultiplied picture over the frozen screen
  std::unique_ptr<TDIB> Mascot;

 protected:
  void paintEvent(QPaintEvent* e) override;  // CapBoxPaint (normal view)
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;  // FormClose
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  void FormDeactivate();
  void FormDestroy();
  void PrepareLayerBand(const TRect& b, int32_t mascotAlpha);
  void ComposeBand(QPainter& p, const TRect& b);
  QImage* BackingStoreImage();
  void ComposeRows(uchar* bits, qsizetype stride, const TRect& b, int32_t mascotAlpha);

  std::unique_ptr<TXCatchHost> host_;
  std::unique_ptr<TCatchThread> catchThread_;
  QMetaObject::Connection deactivateRoute_;
  bool closing_ = true;  // nothing open
  bool wasActive_ = false;
  bool firstFrameTraced_ = false;
};

}  // namespace capyra
