#pragma once
// A desktop for the screen grab: a settable screen, window and pointer, and a record of
// the copies asked for.
#include <vector>

#include "capture/ScreenSource.h"

namespace capyra {

// A painted desktop: every screen pixel has its own colour, and the copy leaves the pad
// byte at 0 as some servers do.
inline uint32_t ScreenColor(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(x & 0xFF) << 16) | (static_cast<uint32_t>(y & 0xFF) << 8) |
         static_cast<uint32_t>((x * 7 + y * 3) & 0xFF);
}

class TFakeScreen : public TScreenSource {
 public:
  TRect VirtualScreen() override { return screen; }
  bool ForegroundWindowRect(TRect& r) override {
    if (!hasWindow) return false;
    r = window;
    return true;
  }
  bool CopyScreen(const TRect& s, TDIB& dest, int32_t x, int32_t y) override {
    copies.push_back(s);
    if (failCopy) return false;
    for (int32_t row = 0; row < s.Height(); ++row) {
      auto* p = reinterpret_cast<uint32_t*>(dest.ScanLine(y + row)) + x;
      for (int32_t col = 0; col < s.Width(); ++col) p[col] = ScreenColor(s.Left + col, s.Top + row);
    }
    return true;
  }
  bool ReadPointerImage(TPointerImage& image) override {
    if (!pointerShowing) return false;
    image = pointer;
    return true;
  }

  TRect screen{0, 0, 320, 200};
  bool hasWindow = false;
  TRect window;
  bool failCopy = false;
  bool pointerShowing = false;
  TPointerImage pointer;
  std::vector<TRect> copies;
};

}  // namespace capyra
