#include "platform/VirtualKeys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <Qt>

namespace capyra {
namespace {

TEST(VirtualKeys, StoredKeysMapToKeysymsForGrabbing) {
  const struct {
    uint32_t vk;
    uint32_t keysym;
  } cases[] = {
      {0x2C, XK_Print}, {0x74, XK_F5},    {0x70, XK_F1},      {0x87, XK_F24},    {0x41, XK_a},
      {0x5A, XK_z},     {0x30, XK_0},     {0x39, XK_9},       {0x60, XK_KP_0},   {0x69, XK_KP_9},
      {0x6B, XK_KP_Add}, {0x13, XK_Pause}, {0x2E, XK_Delete}, {0x20, XK_space},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyToKeysym(c.vk), c.keysym) << "vk 0x" << std::hex << c.vk;
  EXPECT_EQ(VirtualKeyToKeysym(0), 0u);
  EXPECT_EQ(VirtualKeyToKeysym(0xFF), 0u);
}

TEST(VirtualKeys, KeyEditorKeysRoundTrip) {
  for (uint32_t vk : {0x2Cu, 0x41u, 0x5Au, 0x30u, 0x70u, 0x74u, 0x87u, 0x2Eu, 0x24u, 0x20u, 0xBCu}) {
    const int qt = VirtualKeyToQtKey(vk);
    ASSERT_NE(qt, 0) << "vk 0x" << std::hex << vk;
    EXPECT_EQ(QtKeyToVirtualKey(qt), vk) << "vk 0x" << std::hex << vk;
  }
  // Alt+Print arrives as SysReq: still the Print Screen key.
  EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_SysReq), 0x2Cu);
  EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_unknown), 0u);
}

TEST(VirtualKeys, HotKeyNamesAsTheDesktopWritesThem) {
  EXPECT_EQ(HotKeyName(THotKey{0x2C, 0}), QStringLiteral("Print"));
  EXPECT_EQ(HotKeyName(THotKey{0x2C, kModAlt}), QStringLiteral("Alt+Print"));
  EXPECT_EQ(HotKeyName(THotKey{0x74, kModControl | kModShift}), QStringLiteral("Ctrl+Shift+F5"));
}

}  // namespace
}  // namespace capyra
