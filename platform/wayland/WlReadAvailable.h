#pragma once
// Reading a Wayland connection from an event loop of our own choosing without ever blocking:
// a socket found readable once may have been read already by another reader of the same
// connection before this one runs.

struct wl_display;

namespace capyra {

// Reads what has arrived on the connection, without waiting, dispatches what is queued and
// sends what was asked for; false once the connection has failed.
bool WlReadAvailable(wl_display* display);

}  // namespace capyra
