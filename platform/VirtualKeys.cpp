#include "platform/VirtualKeys.h"

#include <QKeySequence>

#include <X11/keysym.h>

#include <Qt>
#include <array>

namespace capyra {

namespace {
struct TKeyRow {
  uint32_t Vk;
  uint32_t Keysym;
  int QtKey;
};

// Keys outside the letter, digit, F-key and keypad-digit runs.
constexpr std::array<TKeyRow, 34> kKeys{{
    {0x08, XK_BackSpace, Qt::Key_Backspace}, {0x09, XK_Tab, Qt::Key_Tab},
    {0x0D, XK_Return, Qt::Key_Return},       {0x13, XK_Pause, Qt::Key_Pause},
    {0x14, XK_Caps_Lock, Qt::Key_CapsLock},  {0x1B, XK_Escape, Qt::Key_Escape},
    {0x20, XK_space, Qt::Key_Space},         {0x21, XK_Prior, Qt::Key_PageUp},
    {0x22, XK_Next, Qt::Key_PageDown},       {0x23, XK_End, Qt::Key_End},
    {0x24, XK_Home, Qt::Key_Home},           {0x25, XK_Left, Qt::Key_Left},
    {0x26, XK_Up, Qt::Key_Up},               {0x27, XK_Right, Qt::Key_Right},
    {0x28, XK_Down, Qt::Key_Down},           {0x2C, XK_Print, Qt::Key_Print},
    {0x2D, XK_Insert, Qt::Key_Insert},       {0x2E, XK_Delete, Qt::Key_Delete},
    {0x6A, XK_KP_Multiply, Qt::Key_Asterisk}, {0x6B, XK_KP_Add, Qt::Key_Plus},
    {0x6D, XK_KP_Subtract, Qt::Key_Minus},   {0x6E, XK_KP_Decimal, Qt::Key_Period},
    {0x6F, XK_KP_Divide, Qt::Key_Slash},     {0x90, XK_Num_Lock, Qt::Key_NumLock},
    {0x91, XK_Scroll_Lock, Qt::Key_ScrollLock}, {0xBA, XK_semicolon, Qt::Key_Semicolon},
    {0xBB, XK_equal, Qt::Key_Equal},         {0xBC, XK_comma, Qt::Key_Comma},
    {0xBD, XK_minus, Qt::Key_Minus},         {0xBE, XK_period, Qt::Key_Period},
    {0xBF, XK_slash, Qt::Key_Slash},         {0xC0, XK_grave, Qt::Key_QuoteLeft},
    {0xDB, XK_bracketleft, Qt::Key_BracketLeft}, {0xDD, XK_bracketright, Qt::Key_BracketRight},
}};
}  // namespace

uint32_t VirtualKeyToKeysym(uint32_t vk) {
  if (vk >= 0x30 && vk <= 0x39) return XK_0 + (vk - 0x30);
  if (vk >= 0x41 && vk <= 0x5A) return XK_a + (vk - 0x41);
  if (vk >= 0x60 && vk <= 0x69) return XK_KP_0 + (vk - 0x60);
  if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);
  for (const TKeyRow& k : kKeys) {
    if (k.Vk == vk) return k.Keysym;
  }
  return 0;
}

int VirtualKeyToQtKey(uint32_t vk) {
  if (vk >= 0x30 && vk <= 0x39) return Qt::Key_0 + static_cast<int>(vk - 0x30);
  if (vk >= 0x41 && vk <= 0x5A) return Qt::Key_A + static_cast<int>(vk - 0x41);
  if (vk >= 0x60 && vk <= 0x69) return Qt::Key_0 + static_cast<int>(vk - 0x60);
  if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + static_cast<int>(vk - 0x70);
  for (const TKeyRow& k : kKeys) {
    if (k.Vk == vk) return k.QtKey;
  }
  return 0;
}

uint32_t QtKeyToVirtualKey(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x30 + static_cast<uint32_t>(key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x41 + static_cast<uint32_t>(key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + static_cast<uint32_t>(key - Qt::Key_F1);
  if (key == Qt::Key_SysReq) return 0x2C;
  if (key == Qt::Key_Enter) return 0x0D;
  for (const TKeyRow& k : kKeys) {
    if (k.QtKey == key) return k.Vk;
  }
  return 0;
}

QString HotKeyName(const THotKey& key) {
  int combo = VirtualKeyToQtKey(key.VirtualKey);
  if (key.Modifiers & kModShift) combo |= Qt::SHIFT;
  if (key.Modifiers & kModControl) combo |= Qt::CTRL;
  if (key.Modifiers & kModAlt) combo |= Qt::ALT;
  return QKeySequence(combo).toString(QKeySequence::NativeText);
}

}  // namespace capyra
