#pragma once
// TWPControl: a panel with a tiled wallpaper (or a colour fill), holding child controls.
#include <cstdint>
#include <functional>

#include "gfx/DIBmp.h"
#include "ui/QuickControls.h"
#include "ui/WPForm.h"

namespace capyra {

class TWPControl : public TQuickWinControl {
 public:
  TWPControl();
  uint16_t Options = 0;
  TRect Border{};        // nine-tile margins of the wallpaper
  TDIBmp WallPaper;
  TRect WindowBorder{};  // the drawn frame outside the client area
  int32_t FillAlpha = 256;
  uint32_t Color = 0xFFF0F0F0;  // 0xAARRGGBB
  // Replaces the whole painting when set.
  std::function<void(TWPControl&)> OnPaint;
  // The drawn frame around the client area (when WindowBorder is not zero); Window is a
  // bitmap of the whole window.
  void PaintFrame(TDIB& window);
  // Scales the margins by M / D and sets the wallpaper's resolution for the new scale.
  void ScaleBy(int32_t m, int32_t d);

 protected:
  void Paint() override;
  // With wpSnapChildren the child forms touching an edge follow it.
  void BoundsChanged(const TRect& old) override;
};

}  // namespace capyra
