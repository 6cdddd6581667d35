// CopyTo and CopyToSized: copies between bit counts.
#include <cstring>

#include "gfx/PixelClip.h"
#include "gfx/ops/PixelOps.h"
#include "gfx/kernels/PrimsImage.h"

namespace capyra {

namespace {

// Colour of a pixel of a bitmap with fewer than 24 bits, as 0x00RRGGBB.
uint32_t IndexedOrPackedColor(const TDIB& b, const uint8_t* row, int32_t x) {
  const int32_t bits = b.BitCount();
  if (bits == 16) {
    const TRgb8 c = UnpackPixel(b.Format(), static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8)));
    return (static_cast<uint32_t>(c.R) << 16) | (c.G << 8) | c.B;
  }
  uint32_t index;
  if (bits == 8) {
    index = row[x];
  } else {
    const int32_t perByte = 8 / bits;
    const int shift = 8 - bits * (x % perByte + 1);  // most significant bits first
    index = (row[x / perByte] >> shift) & ((1u << bits) - 1u);
  }
  return b.Palette()[index] & 0x00FFFFFFu;
}

// The platform would draw a palette or 16-bit picture onto a 24- or 32-bit surface
// through its device context. Here the colours are looked up and stored directly; a
// 32-bit destination gets them opaque, as a 24-to-32 copy does.
void CopyFromLowBitCount(const TDIB& src, TDIB& dest, int32_t x, int32_t y, TRect s) {
  const int32_t bits = src.BitCount();
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16) return;
  if (!ClipCopy(src, dest, x, y, s)) return;
  uint8_t* srcArray = src.PixelArray();
  uint8_t* destBits = dest.Bits();
  const bool wide = dest.BitCount() == 32;
  for (int32_t j = 0; j < s.Height(); ++j) {
    // Sub-byte pixels are addressed from the start of the row, not from the origin.
    const uint8_t* row = srcArray + static_cast<intptr_t>(s.Top + j + src.OriginY()) * src.WidthBytes();
    uint8_t* d = PixelAddress(destBits, dest, x, y + j);
    for (int32_t i = 0; i < s.Width(); ++i) {
      const uint32_t c = IndexedOrPackedColor(src, row, s.Left + i + src.OriginX());
      d[0] = static_cast<uint8_t>(c);
      d[1] = static_cast<uint8_t>(c >> 8);
      d[2] = static_cast<uint8_t>(c >> 16);
      if (wide) {
        d[3] = 0xFF;
        d += 4;
      } else {
        d += 3;
      }
    }
  }
}

}  // namespace

void CopyTo(const TDIB& src, TDIB& dest, int32_t x, int32_t y, TRect s) {
  const int32_t sBits = src.BitCount(), dBits = dest.BitCount();
  if (src.Empty() || dest.Empty()) return;
  if (sBits < 24 && (dBits == 24 || dBits == 32)) return CopyFromLowBitCount(src, dest, x, y, s);
  // Other bit counts are copied bytewise, which only means something for equal counts
  // of whole bytes; anything else would write past the destination's rows.
  const bool sameFormat = sBits == dBits && sBits >= 8;
  if (!sameFormat && !(sBits == 24 && dBits == 32) && !(sBits == 32 && dBits == 24)) return;
  if (!ClipCopy(src, dest, x, y, s)) return;

  const uint8_t* from = PixelAddress(src.Bits(), src, s.Left, s.Top);
  uint8_t* to = PixelAddress(dest.Bits(), dest, x, y);
  const prims::TSize roi{s.Width(), s.Height()};
  if (sameFormat) {
    // Bytewise, which also serves 8- and 16-bit pictures of equal bit counts.
    prims::CopyC1(from, src.WidthBytes(), to, dest.WidthBytes(), prims::TSize{s.Width() * src.PixelSize(), s.Height()});
  } else if (sBits == 24) {
    prims::CopyC3ToOpaqueC4(from, src.WidthBytes(), to, dest.WidthBytes(), roi);
  } else {
    prims::CopyAC4ToC3(from, src.WidthBytes(), to, dest.WidthBytes(), roi);
  }
}

void CopyToSized(const TDIB& src, TDIB& dest, int32_t x, int32_t y, int32_t left, int32_t top, int32_t width,
                 int32_t height) {
  CopyTo(src, dest, x, y, MakeSizedRect(left, top, width, height));
}

}  // namespace capyra
