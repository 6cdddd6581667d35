// ExpandCanvas and FillMargins: growing or cropping a bitmap and filling its margin bands.
#include <algorithm>
#include <cstring>

#include "gfx/ops/Borders.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {

// Resizes by the signed margins, then puts the old pixels back at (Left, Top) and fills the grown
// bands; e.g. width 100 with Left -10 and Right 5 gives 95 columns, source columns 10..99 land at
// 0..89 and columns 90..94 are filled.
void ExpandCanvas(TDIB& b, TRect margins, int32_t fillMode, uint32_t color) {
  TDIB copy;
  // This copy is where the old pixels come from after SetDimensions.
  copy.CreateCopy(b, true);
  TRect src{0, 0, copy.Width(), copy.Height()};
  b.SetDimensions(b.Width() + margins.Left + margins.Right, b.Height() + margins.Top + margins.Bottom, b.BitCount());
  // A negative margin crops that side instead of growing it.
  if (margins.Left < 0) {
    src.Left -= margins.Left;
    margins.Left = 0;
  }
  if (margins.Top < 0) {
    src.Top -= margins.Top;
    margins.Top = 0;
  }
  if (margins.Right < 0) {
    src.Right += margins.Right;
    margins.Right = 0;
  }
  if (margins.Bottom < 0) {
    src.Bottom += margins.Bottom;
    margins.Bottom = 0;
  }
  // Skipped when the new size or the cropped source is empty.
  if (!b.Empty() && !src.IsEmpty()) CopyTo(copy, b, margins.Left, margins.Top, src);
  // Gets the margins already clamped to zero, so cropped sides are not filled.
  FillMargins(b, margins, fillMode, color);
  b.Changed();
}

// Negative margins count as zero; mode 0 fills the bands with Color at weight 256, mode 1 repeats
// edge pixels, any other mode does nothing.
void FillMargins(TDIB& b, TRect m, int32_t fillMode, uint32_t color) {
  if (b.Empty()) return;
  const int32_t w = b.Width(), h = b.Height();
  const int32_t l = std::max(m.Left, 0), t = std::max(m.Top, 0), r = std::max(m.Right, 0), bt = std::max(m.Bottom, 0);
  if (fillMode == 0) {
    if (l > 0) FillRect(b, TRect{0, t, l, h - bt}, color, 256);
    if (r > 0) FillRect(b, TRect{w - r, t, w, h - bt}, color, 256);
    // The top and bottom bands span the full width, so they also cover the corners left out by the
    // side bands.
    if (t > 0) FillRect(b, TRect{0, 0, w, t}, color, 256);
    if (bt > 0) FillRect(b, TRect{0, h - bt, w, h}, color, 256);
    return;
  }
  if (fillMode != 1) return;
  // Edge replication needs an inner area to copy from.
  const int32_t ps = b.PixelSize();
  // Returns when the margins leave no inner column or row to copy from.
  if (ps < 1 || l + r >= w || t + bt >= h) return;
  uint8_t* base = b.PixelArray();
  const intptr_t stride = b.WidthBytes();
  for (int32_t y = t; y < h - bt; ++y) {
    uint8_t* row = base + y * stride;
    for (int32_t x = 0; x < l; ++x) std::memcpy(row + x * ps, row + l * ps, static_cast<size_t>(ps));
    for (int32_t x = w - r; x < w; ++x) std::memcpy(row + x * ps, row + (w - r - 1) * ps, static_cast<size_t>(ps));
  }
  const size_t rowBytes = static_cast<size_t>(w) * ps;
  // The side columns are filled first, so the copied edge rows already include them and the
  // corners repeat the corner pixel.
  for (int32_t y = 0; y < t; ++y) std::memcpy(base + y * stride, base + t * stride, rowBytes);
  for (int32_t y = h - bt; y < h; ++y) std::memcpy(base + y * stride, base + (h - bt - 1) * stride, rowBytes);
}

}  // namespace capyra
