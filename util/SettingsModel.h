#pragma once
// The settings the Settings page holds, with their item lists, designed defaults and ranges.
// The controls are the settings; this plain copy only carries their values to and from the
// per-user store.
#include <array>
#include <cstdint>
#include <string>

#include "util/InkColor.h"

namespace capyra {

inline constexpr std::array<const char*, 3> kHotKeyItems = {"Prt Scr", "Ctrl + Prt Scr", "Custom"};
inline constexpr int kCustomHotKeyItem = 2;
inline constexpr std::array<const char*, 4> kAfterCaptureItems = {
    "Bring this window", "Save to desktop without asking", "Edit without asking", "Copy to clipboard without asking"};
inline constexpr std::array<const char*, 3> kFormatItems = {"PNG", "JPG", "BMP"};

// Both scroll bars: minimum 10, maximum 100, small and large change and page size 10.
inline constexpr int kScrollMin = 10;
inline constexpr int kScrollMax = 100;
inline constexpr int kScrollStep = 10;

// 16-bit shortcut value: virtual key in the low byte plus these flags.
inline constexpr uint32_t kShortcutKeyMask = 0x00FF;
inline constexpr uint32_t kShortcutValueMask = 0xFFFF;
inline constexpr uint32_t kShortcutShift = 0x2000;
inline constexpr uint32_t kShortcutCtrl = 0x4000;
inline constexpr uint32_t kShortcutAlt = 0x8000;
inline constexpr int kDefaultCustomHotKey = 16500;  // 0x4074, Ctrl+F5

struct TSettingsValues {
  int CapCustomHotKey = kDefaultCustomHotKey;
  int CapHotKeySel = 0;
  int AfterCaptureSel = 0;
  int FormatSel = 1;
  int EditFormatSel = 0;
  int JPGQSel = 90;
  int ScalingSel = 100;
  uint32_t InkColor = kBuiltInInkColor;
  bool InkBoxVisible = false;
  bool AlwaysCBBox = true;
  bool PurgeAfterOpBox = true;
  bool CapCursorBox = true;
  bool AutoTitleBox = true;
  bool TransPNGBox = true;

  bool operator==(const TSettingsValues&) const = default;
};

// A scroll position as the bars hold it.
int ClampScrollPosition(int position);
// An item index as a list of Count items holds it: -1 (no selection) when outside.
int ListIndexOrNone(int index, int count);

// "Scaling (" + value + "%)" and "JPG quality (" + value + ")".
std::string ScalingLabelText(int position);
std::string JpgQualityLabelText(int position);

// The custom key field is enabled exactly while "Custom" is chosen.
inline bool CustomHotKeyEnabled(int hotKeySel) { return hotKeySel == kCustomHotKeyItem; }

}  // namespace capyra
