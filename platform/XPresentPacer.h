#pragma once
// One displayed frame through the X Present extension: a NotifyMSC request on a window
// completes at the next frame. The overlay worker and the shared animation timer both wait
// for frames this way, each on its own X connection.
#include <xcb/xcb.h>

#include "ui/FramePacer.h"

struct xcb_special_event;

namespace capyra {

class TXPresentPacer : public TFramePacer {
 public:
  // Connection: one that only the waiting thread reads events from. Without Present (or a
  // window) the pacer has no clock: WaitFrame answers false at once.
  TXPresentPacer(xcb_connection_t* connection, xcb_window_t window);
  ~TXPresentPacer() override;
  TXPresentPacer(const TXPresentPacer&) = delete;
  TXPresentPacer& operator=(const TXPresentPacer&) = delete;

  bool WaitFrame() override;
  void Interrupt() override;
  bool HasFrameClock() const { return special_ != nullptr; }

 private:
  xcb_connection_t* c_;
  xcb_window_t window_;
  xcb_special_event* special_ = nullptr;
  uint32_t eventId_ = 0;
  uint32_t serial_ = 0;
  int wakeFd_ = -1;  // an eventfd that Interrupt signals
};

}  // namespace capyra
