#include "platform/wayland/OverlayKeysyms.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "capture/OverlayInput.h"

namespace capyra {
namespace {

namespace k = overlay_keys;

TEST(OverlayKeysyms, TheOverlaysKeysComeAsTheirVirtualKeys) {
  const struct {
    uint32_t keysym;
    uint32_t key;
  } cases[] = {
      {XKB_KEY_Escape, k::Escape},     {XKB_KEY_Return, k::Return},     {XKB_KEY_KP_Enter, k::Return},
      {XKB_KEY_space, k::Space},       {XKB_KEY_BackSpace, k::Back},    {XKB_KEY_Delete, k::Delete},
      {XKB_KEY_Prior, k::PageUp},      {XKB_KEY_Next, k::PageDown},     {XKB_KEY_Home, k::Home},
      {XKB_KEY_End, k::End},           {XKB_KEY_Left, k::Left},         {XKB_KEY_Right, k::Right},
      {XKB_KEY_Up, k::Up},             {XKB_KEY_Down, k::Down},         {XKB_KEY_KP_Add, k::Add},
      {XKB_KEY_KP_Subtract, k::Subtract},
      // The keypad's digits are keys of their own (NumLock on), its navigation keys the
      // plain ones (NumLock off).
      {XKB_KEY_KP_1, k::Numpad1},      {XKB_KEY_KP_3, k::Numpad3},      {XKB_KEY_KP_7, k::Numpad7},
      {XKB_KEY_KP_9, k::Numpad9},      {XKB_KEY_KP_0, 0x60},            {XKB_KEY_KP_Home, k::Home},
      {XKB_KEY_KP_Left, k::Left},
  };
  for (const auto& c : cases) EXPECT_EQ(OverlayKeyOfKeysym(c.keysym), c.key) << "keysym 0x" << std::hex << c.keysym;
}

TEST(OverlayKeysyms, KeysTheOverlayDoesNotUseGiveNothing) {
  // The main keyboard's plus and minus are not the zoom keys (Qt's overlay ignores them too).
  for (uint32_t keysym : {XKB_KEY_plus, XKB_KEY_minus, XKB_KEY_a, XKB_KEY_Control_L, XKB_KEY_Shift_L, XKB_KEY_F1,
                          XKB_KEY_NoSymbol}) {
    EXPECT_EQ(OverlayKeyOfKeysym(keysym), 0u) << "keysym 0x" << std::hex << keysym;
  }
}

}  // namespace
}  // namespace capyra
