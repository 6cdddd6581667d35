/*
 * Opens and owns a separate xcb connection to the default display, null when that fails, and keeps
 * the first screen's root window.
 */
#include "platform/XPrivateConnection.h"

namespace capyra {

TXPrivateConnection::TXPrivateConnection() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return;
  }
  c_ = c;
  const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
  root_ = it.rem ? it.data->root : 0;
}

TXPrivateConnection::~TXPrivateConnection() {
  if (c_) xcb_disconnect(c_);
}

}  // namespace capyra
