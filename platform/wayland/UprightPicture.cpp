#include "platform/wayland/UprightPicture.h"

#include <cstring>

#include "gfx/kernels/RowBands.h"

namespace capyra {

namespace {
bool Turned(int32_t transform) { return transform % 2 == 1; }  // by 90 or 270 degrees
}  // namespace

TPoint UprightSize(int32_t transform, int32_t width, int32_t height) {
  return Turned(transform) ? TPoint{height, width} : TPoint{width, height};
}

TPoint CopyPixelOf(int32_t transform, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The mirrored ones mirror the upright picture left to right first.
  if (transform >= 4) x = w - 1 - x;
  switch (transform % 4) {
    case 1: return TPoint{y, w - 1 - x};
    case 2: return TPoint{w - 1 - x, h - 1 - y};
    case 3: return TPoint{h - 1 - y, x};
    default: return TPoint{x, y};
  }
}

std::unique_ptr<TDIB> UprightPicture(const TDIB& copy, int32_t transform) {
  if (transform < 0 || transform > 7 || copy.BitCount() != 32) return nullptr;
  const TPoint size = UprightSize(transform, copy.Width(), copy.Height());
  auto upright = std::make_unique<TDIB>(size.X, size.Y, 32);
  const int32_t w = size.X, h = size.Y;
  ForRowBands(h, int64_t{w} * h, [&](int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(upright->ScanLine(y));
      // A row of the upright picture is a row or a column of the copy: walk it by steps.
      const TPoint a = CopyPixelOf(transform, 0, y, w, h);
      const TPoint b = w > 1 ? CopyPixelOf(transform, 1, y, w, h) : a;
      const intptr_t stride = copy.WidthBytes();
      const uint8_t* p = copy.ScanLine(a.Y) + static_cast<intptr_t>(a.X) * 4;
      const intptr_t step = (b.Y - a.Y) * stride + (b.X - a.X) * 4;
      if (step == 4) {
        std::memcpy(row, p, static_cast<size_t>(w) * 4);
        continue;
      }
      for (int32_t x = 0; x < w; ++x, p += step) std::memcpy(&row[x], p, 4);
    }
  });
  return upright;
}

}  // namespace capyra
