#pragma once
// What the program cannot do on Wayland yet, said the same way wherever it comes up.

namespace capyra {

inline constexpr char kWaylandOverlayNotYet[] =
    "Capyra's overlay does not run on Wayland yet. On Wayland, 'capyra --full -o FILE' takes a picture of the "
    "screen; in an X11 session Capyra works in full (CAPYRA_PLATFORM=x11 forces X11).";

}  // namespace capyra
