#pragma once
// The window the user works in, as the window manager reports it: _NET_ACTIVE_WINDOW on
// the root (the input focus where no window manager sets it), its caption from
// _NET_WM_NAME (UTF-8) or WM_NAME, and whether it is the desktop. A window of this
// program counts as none.
#include <xcb/xcb.h>

#include "capture/AutoTitle.h"

namespace capyra {

class TXForegroundWindow : public TForegroundWindowSource {
 public:
  TXForegroundWindow(xcb_connection_t* c, xcb_window_t root) : c_(c), root_(root) {}
  TForegroundWindow ForegroundWindow() override;

 private:
  xcb_window_t ActiveWindow();
  bool IsDesktopWindow(xcb_window_t w);
  bool OwnWindow(xcb_window_t w);
  bool Caption(xcb_window_t w, std::string& caption);

  xcb_connection_t* c_;
  xcb_window_t root_;
};

}  // namespace capyra
