#pragma once
// The stored key codes (virtual keys, shortcut values with 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt) mapped to X keysyms for grabbing and to Qt keys for the key editor.
#include <QString>
#include <cstdint>

#include "ui/HotKeyChoice.h"

namespace capyra {

// X keysym of a virtual key; 0 for a key this platform has no counterpart for.
uint32_t VirtualKeyToKeysym(uint32_t virtualKey);
// Qt key of a virtual key (0 when none), and back (0 when none).
int VirtualKeyToQtKey(uint32_t virtualKey);
uint32_t QtKeyToVirtualKey(int qtKey);
// A hot key as the desktop writes keys ("Alt+Print").
QString HotKeyName(const THotKey& key);

}  // namespace capyra
