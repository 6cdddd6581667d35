#pragma once
// The overlay worker's view of the desktop: its own X connection (so it never touches
// Qt's), the pointer read from the root window, and a frame clock from the Present
// extension on the overlay's window. Repaint requests go to a callback that must be
// safe to call from the worker thread.
#include <xcb/xcb.h>

#include <functional>
#include <memory>

#include "capture/CatchHost.h"
#include "platform/XPresentPacer.h"
#include "platform/XPrivateConnection.h"

namespace capyra {

class TXCatchHost : public TCatchHost {
 public:
  using TInvalidate = std::function<void(const TRect& r, bool all)>;

  // Window: the overlay's X window. Without a display or Present the host still works;
  // WaitFrame then answers false (the worker sleeps instead).
  TXCatchHost(xcb_window_t window, TInvalidate invalidate);
  ~TXCatchHost() override;
  TXCatchHost(const TXCatchHost&) = delete;
  TXCatchHost& operator=(const TXCatchHost&) = delete;

  bool ReadPointer(TPoint& screen) override;
  void Invalidate(const TRect& r) override;
  void InvalidateAll() override;
  bool WaitFrame() override;
  void RaiseWorkerPriority() override;
  bool HasFrameClock() const { return pacer_ && pacer_->HasFrameClock(); }

 private:
  TXPrivateConnection connection_;  // the worker's own, apart from Qt's on the GUI thread
  xcb_window_t window_;
  std::unique_ptr<TXPresentPacer> pacer_;  // the frame clock shared with the animation timer
  TInvalidate invalidate_;
};

}  // namespace capyra
