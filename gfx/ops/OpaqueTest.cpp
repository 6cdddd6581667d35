#include <cstring>

#include "gfx/ops/PixelOps.h"

namespace capyra {

bool IsOpaque(const TDIB& b) {
  if (b.BitCount() != 32 || b.Empty()) return true;
  const int32_t w = b.Width();
  // Eight bytes (two pixels) at a time: the AND of every word keeps both alpha bytes at
  // 0xFF only while no pixel so far is see-through. One check per row keeps the loop tight.
  constexpr uint64_t kAlphaBytes = 0xFF000000FF000000ull;
  for (int32_t y = 0; y < b.Height(); ++y) {
    const uint8_t* row = b.ScanLine(y);
    uint64_t all = ~0ull;
    int32_t x = 0;
    for (; x + 2 <= w; x += 2) {
      uint64_t v;
      std::memcpy(&v, row + 4 * static_cast<size_t>(x), 8);
      all &= v;
    }
    if ((all & kAlphaBytes) != kAlphaBytes) return false;
    if (x < w && row[4 * static_cast<size_t>(x) + 3] != 255) return false;
  }
  return true;
}

}  // namespace capyra
