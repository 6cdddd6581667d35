#pragma once
// The overlay worker's view of a Wayland desktop: a client sees the pointer only over its
// own surfaces, so the worker reads the position the overlay's seat saw last. No frame
// clock reaches the worker (the frames are paced on the main thread, where the surfaces
// are): it samples at its own pace. Repaint requests go to a callback that must be safe to
// call from the worker thread.
#include <functional>

#include "capture/CatchHost.h"

namespace capyra {

class TWlSeatInput;

class TWlCatchHost : public TCatchHost {
 public:
  using TInvalidate = std::function<void(const TRect& r, bool all)>;

  // Seat must outlive the worker's use of this host.
  TWlCatchHost(const TWlSeatInput& seat, TInvalidate invalidate) : seat_(seat), invalidate_(std::move(invalidate)) {}

  bool ReadPointer(TPoint& screen) override;
  void Invalidate(const TRect& r) override;
  void InvalidateAll() override;
  bool WaitFrame() override { return false; }
  void RaiseWorkerPriority() override;

 private:
  const TWlSeatInput& seat_;
  TInvalidate invalidate_;
};

}  // namespace capyra
