#pragma once
// What the thumbnail window reads of the main window and the desktop, and the main
// window's side of it: at most one current thumbnail, shown and hidden with the main
// window and kept right under it.
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "platform/QtThumbWindow.h"
#include "platform/XScreenSaverWatch.h"

class QMenu;
class QWidget;

namespace capyra {

class TWlThumbSurface;

class TThumbHost : public TThumbDesk {
 public:
  explicit TThumbHost(QWidget& mainWindow);
  ~TThumbHost() override;

  // The drag of the capture as a file; set by the sharing operations. Without it a drag
  // gesture on the thumbnail does nothing.
  std::function<void()> StartDragOut;
  QMenu* Menu = nullptr;

  bool ThumbnailExists() const { return !current_.isNull(); }
  // Creates the current thumbnail unless one exists; it takes Image over.
  void CreateThumbnail(std::unique_ptr<TDIB>& image, TPointF start);
  // Lets the current thumbnail go: it fades out and frees itself.
  void DropThumbnail();
  // The main window was shown or hidden.
  void MainShown(bool shown);
  // Restacks the thumbnail right under the main window.
  void ArrangeThumbnail();
  // The current thumbnail's window (a widget on X11, a layer surface on Wayland).
  QObject* Current() const { return current_.data(); }

  TPoint PointerPos() const override;
  bool DragRunning() const override { return dragging_; }
  TRect MainBounds() const override;
  TRect MainMonitor() const override;
  int32_t MainClientMiddleY() const override;
  bool MainVisible() const override;
  bool MainActive() const override;
  bool ScreenSaverOn() const override { return saver_ && saver_->On(); }
  // The main window became active or the screen saver went off: a resting thumbnail
  // breathes again.
  void WakeThumb();
  void RaiseMain() override;
  void DragOut() override;
  bool IsCurrentThumb(const TThumbForm* thumb) const override;
  void ForgetThumb(const TThumbForm* thumb) override;

 private:
  // The thumbnail's and the main window's X windows, while both are shown there.
  bool StackableWindows(xcb_window_t& thumb, xcb_window_t& main) const;
  TThumbForm* CurrentForm() const;

  QWidget& main_;
  QPointer<QObject> current_;
  std::unique_ptr<TXScreenSaverWatch> saver_;  // none without an X display
  // On Wayland, where the main window's place is unknown, the thumbnail rests at the right
  // edge of the output that held the capture, as beside a window of no width there.
  std::optional<TRect> restingOutput_;
  bool dragging_ = false;
  bool followMain_ = true;  // off while the drag has the main window out of the way
  // Stacking waits for the window manager to map a window just shown, a little at a time.
  static constexpr int kArrangeTries = 20;
  static constexpr int kArrangeRetryMs = 50;
  int arrangeTries_ = 0;
  // Once the window manager has carried out the restack: the thumbnail is where it was
  // asked to be, or it is put there by raising.
  void CheckArrangement();
};

}  // namespace capyra
