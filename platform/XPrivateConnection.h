#pragma once
// A connection to the X server apart from Qt's, for a thread of its own or for waits on
// the server (the frame clock) that must not hold up Qt's event handling.
#include <xcb/xcb.h>

namespace capyra {

class TXPrivateConnection {
 public:
  // Connects to $DISPLAY; Get() is null when that fails.
  TXPrivateConnection();
  ~TXPrivateConnection();
  TXPrivateConnection(const TXPrivateConnection&) = delete;
  TXPrivateConnection& operator=(const TXPrivateConnection&) = delete;

  xcb_connection_t* Get() const { return c_; }
  // The root window of the display's first screen (0 without a connection or screen).
  xcb_window_t Root() const { return root_; }

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
};

}  // namespace capyra
