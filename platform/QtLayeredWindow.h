#pragma once
// A layered form's window on X11: a borderless top-level window with a 32-bit ARGB visual
// showing the form's premultiplied buffer; each push repaints only the dirty rectangle,
// and with a compositing manager a push at the same place and size is put straight into
// the window through shared memory.
// It has no task-bar entry, never takes the keyboard focus, and a form that is not hit
// testable gets an empty input shape so clicks reach the windows below. Without a
// compositing manager the buffer is blended over the desktop beneath (grabbed when the
// form is shown or moved) and the window is shaped to its non-transparent pixels.
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <memory>

#include "gfx/DIBmp.h"
#include "ui/LayeredForms.h"

namespace capyra {

class TXScreenSource;
class TXShmWindowPut;

// Whether a compositing manager runs on the screen (the _NET_WM_CM_S0 selection has an owner).
bool CompositorRunning(xcb_connection_t* c);

class TQtLayeredWindow : public QWidget, public TLayeredWindowHost {
 public:
  // A form that keeps its place beside another window (the thumbnail under the main
  // window) is not kept above every window.
  explicit TQtLayeredWindow(TLayeredForm& form, bool stayOnTop = true);
  ~TQtLayeredWindow() override;

  bool HasWindow() const override { return true; }
  bool IsVisible() const override { return isVisible(); }
  void SetVisible(bool visible) override;
  void RequestPaint() override;
  void Push(const TLayeredPush& push) override;
  void MoveOpaque(const TRect& window) override;
  void DrawOpaque(const TDIB& buffer) override;
  void ApplyStyle(const TWindowStyle& style) override;
  void SetInputArea(const TRect& area) override;

  // Without a compositing manager the form is blended over a picture of the desktop under
  // it. A window about to show over a picture of the screen taken a moment ago (the
  // frozen screen of a capture whose overlay still covers the desktop) starts from that
  // picture instead of grabbing the screen, which would catch what covers it now.
  void SetDesktopPicture(const TDIB& screen, TPoint origin);
  void Close() override { close(); }

  // Followed at every push (checked at most every quarter second).
  bool Composited();
  int32_t PushCount() const { return pushes_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void MarkSkipTaskbar();
  void ApplyInputArea();
  void RefuseFocusOffers();
  void GrabDesktop();
  void RefreshDesktopOutside(const QRect& next, const QRect& covered);
  void ComposeOverDesktop(const TLayeredPush& p);

  TLayeredForm& form_;
  QImage frame_;           // what paintEvent shows
  TDIBmp composed_;        // the buffer blended over the desktop (no compositor)
  TDIBmp desktop_;         // the desktop under the window, kept fresh outside it
  TPoint desktopOrigin_{};
  bool desktopGiven_ = false;  // desktop_ was given for the next showing
  std::unique_ptr<TXScreenSource> screen_;
  std::unique_ptr<TXShmWindowPut> shmPut_;  // frames put straight into the window
  bool paintQueued_ = false;
  bool regrabPending_ = false;
  bool composited_ = true;
  bool masked_ = false;
  TRect inputArea_{};          // empty: the whole window
  bool inputTransparent_ = false;
  QElapsedTimer compositorChecked_;
  int32_t pushes_ = 0;
};

}  // namespace capyra
