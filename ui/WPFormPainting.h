#pragma once
// TWPForm: a framework form that paints its client area with a plain colour or a tiled
// wallpaper and draws its own frame in the border around it.
#include <cstdint>
#include <functional>

#include "gfx/DIBmp.h"
#include "ui/UnpaintedWPForm.h"

namespace capyra {

class TWPForm : public TUnpaintedWPForm {
 public:
  TDIBmp WallPaper;
  TRect Border{};               // nine-tile margins of the wallpaper
  uint32_t Color = 0xFFF0F0F0;  // 0xAARRGGBB
  // Runs after the background, drawing into Canvas().DIB.
  std::function<void(TWPForm&)> OnPaint;

  // The frame: Window is a bitmap of the whole window (client size plus the border in
  // force); only the ring outside the client area is drawn.
  void PaintFrame(TDIB& window);

 protected:
  void Paint() override;
};

}  // namespace capyra
