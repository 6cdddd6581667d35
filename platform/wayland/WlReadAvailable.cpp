/*
 * One nonblocking turn of the connection: read what the socket holds now, dispatch queued events,
 * then send pending requests.
 */
#include "platform/wayland/WlReadAvailable.h"

#include <poll.h>
#include <wayland-client.h>

namespace capyra {

bool WlReadAvailable(wl_display* display) {
  // prepare_read refuses while events wait in the queue, so those are dispatched first.
  while (wl_display_prepare_read(display) != 0)
    if (wl_display_dispatch_pending(display) < 0) return false;
  wl_display_flush(display);
  pollfd p{wl_display_get_fd(display), POLLIN, 0};
  if (poll(&p, 1, 0) > 0) {
    if (wl_display_read_events(display) < 0) return false;
  } else {
    wl_display_cancel_read(display);
  }
  if (wl_display_dispatch_pending(display) < 0) return false;
  wl_display_flush(display);
  return true;
}

}  // namespace capyra
