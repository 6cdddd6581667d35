#include "ui/HotKeyChoice.h"

#include "util/SettingsModel.h"

namespace capyra {

THotKey ShortCutToHotKey(uint32_t shortCut) {
  THotKey k;
  k.VirtualKey = shortCut & kShortcutKeyMask;
  if (shortCut & kShortcutShift) k.Modifiers |= kModShift;
  if (shortCut & kShortcutAlt) k.Modifiers |= kModAlt;
  if (shortCut & kShortcutCtrl) k.Modifiers |= kModControl;
  return k;
}

bool ChooseHotKeys(int32_t choice, uint32_t customShortCut, std::array<THotKey, 3>& keys) {
  THotKey base;
  switch (choice) {
    case 0: base = THotKey{kVkPrintScreen, 0}; break;
    case 1: base = THotKey{kVkPrintScreen, kModControl}; break;
    case 2:
      if ((customShortCut & kShortcutValueMask) == 0) return false;
      base = ShortCutToHotKey(customShortCut);
      break;
    default: return false;
  }
  keys[0] = base;
  keys[1] = THotKey{base.VirtualKey, base.Modifiers ^ kModAlt};
  keys[2] = THotKey{base.VirtualKey, base.Modifiers ^ kModControl};
  return true;
}

}  // namespace capyra
