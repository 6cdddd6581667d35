#pragma once
// The overlay's keys from the keysyms a Wayland keyboard sends (xkbcommon): the same
// virtual keys the X11 overlay gets from Qt, the keypad's digits and signs as keys of
// their own, 0 for a key the overlay does not use.
#include <cstdint>

namespace capyra {

uint32_t OverlayKeyOfKeysym(uint32_t keysym);

}  // namespace capyra
