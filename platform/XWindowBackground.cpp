#include "platform/XWindowBackground.h"

#include <xcb/xcb.h>

#include "platform/XConnection.h"

namespace capyra {

void SetOpaqueWindowBackground(QWidget& widget) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c) return;
  const xcb_window_t w = static_cast<xcb_window_t>(widget.winId());
  // A true-colour pixel: the colour's bytes as they are, opaque for a window with alpha.
  const uint32_t pixel = widget.palette().color(QPalette::Window).rgba();
  xcb_change_window_attributes(c, w, XCB_CW_BACK_PIXEL, &pixel);
  xcb_flush(c);
}

}  // namespace capyra
