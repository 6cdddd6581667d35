/*
 * Maps xkbcommon keysyms to the overlay's virtual key codes. Keypad digits are mapped by offset;
 * other keys go through one switch in which each keypad variant shares its plain key's code; any
 * unlisted keysym gives 0.
 */
#include "platform/wayland/OverlayKeysyms.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "capture/OverlayInput.h"

namespace capyra {

uint32_t OverlayKeyOfKeysym(uint32_t keysym) {
  namespace k = overlay_keys;
  // Without NumLock the keypad sends its navigation keys; Qt reports those as the plain
  // keys too.
  if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9) return 0x60 + (keysym - XKB_KEY_KP_0);
  // The keypad digit keysyms run in one unbroken range, so KP_0 to KP_9 become 0x60 to 0x69; for
  // example, KP_7 gives 0x67.
  switch (keysym) {
    case XKB_KEY_BackSpace: return k::Back;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: return k::Return;
    case XKB_KEY_Escape: return k::Escape;
    case XKB_KEY_space:
    case XKB_KEY_KP_Space: return k::Space;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior: return k::PageUp;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next: return k::PageDown;
    case XKB_KEY_End:
    case XKB_KEY_KP_End: return k::End;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home: return k::Home;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left: return k::Left;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up: return k::Up;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right: return k::Right;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down: return k::Down;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete: return k::Delete;
    // Keypad plus and minus have no plain counterpart here, only keys of their own.
    case XKB_KEY_KP_Add: return k::Add;
    case XKB_KEY_KP_Subtract: return k::Subtract;
    default: return 0;
  }
}

}  // namespace capyra
