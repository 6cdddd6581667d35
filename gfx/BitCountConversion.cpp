#include "gfx/BitCountConversion.h"

#include <cstring>
#include <limits>

namespace capyra {

namespace {
uint32_t ReadIndex(const uint8_t* row, int32_t x, int32_t bits) {
  if (bits == 8) return row[x];
  const int32_t perByte = 8 / bits;
  const uint8_t b = row[x / perByte];
  const int shift = 8 - bits * (x % perByte + 1);  // most significant bits first
  return (b >> shift) & ((1u << bits) - 1u);
}

void WriteIndex(uint8_t* row, int32_t x, int32_t bits, uint32_t index) {
  if (bits == 8) {
    row[x] = static_cast<uint8_t>(index);
    return;
  }
  const int32_t perByte = 8 / bits;
  uint8_t& b = row[x / perByte];
  const int shift = 8 - bits * (x % perByte + 1);
  const uint8_t mask = static_cast<uint8_t>(((1u << bits) - 1u) << shift);
  b = static_cast<uint8_t>((b & ~mask) | ((index << shift) & mask));
}

TRgb8 ReadColor(const TDIBSharedImage& s, const uint8_t* row, int32_t x) {
  switch (s.BitCount()) {
    case 32:
    case 24: {
      const uint8_t* p = row + x * (s.BitCount() / 8);
      if (s.Format() == Format888()) return TRgb8{p[2], p[1], p[0]};
      uint32_t v = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
      return UnpackPixel(s.Format(), v);
    }
    case 16: {
      const uint8_t* p = row + x * 2;
      return UnpackPixel(s.Format(), static_cast<uint32_t>(p[0] | (p[1] << 8)));
    }
    default: {
      uint32_t e = s.Palette()[ReadIndex(row, x, s.BitCount()) & 0xFF];
      return TRgb8{static_cast<uint8_t>(e >> 16), static_cast<uint8_t>(e >> 8), static_cast<uint8_t>(e)};
    }
  }
}

uint32_t NearestEntry(const TDIBSharedImage::TPalette& pal, int32_t count, TRgb8 c) {
  uint32_t best = 0;
  int bestDist = std::numeric_limits<int>::max();
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t e = pal[static_cast<size_t>(i)];
    const int dr = static_cast<int>((e >> 16) & 0xFF) - c.R;
    const int dg = static_cast<int>((e >> 8) & 0xFF) - c.G;
    const int db = static_cast<int>(e & 0xFF) - c.B;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<uint32_t>(i);
      if (d == 0) break;
    }
  }
  return best;
}

void WriteColor(TDIBSharedImage& d, uint8_t* row, int32_t x, TRgb8 c) {
  switch (d.BitCount()) {
    case 32: {
      uint8_t* p = row + x * 4;
      if (d.Format() == Format888()) {
        p[0] = c.B, p[1] = c.G, p[2] = c.R;
      } else {
        uint32_t v = PackPixel(d.Format(), c);
        p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8), p[2] = static_cast<uint8_t>(v >> 16);
      }
      p[3] = 0xFF;
      break;
    }
    case 24: {
      uint8_t* p = row + x * 3;
      p[0] = c.B, p[1] = c.G, p[2] = c.R;
      break;
    }
    case 16: {
      uint32_t v = PackPixel(d.Format(), c);
      row[x * 2] = static_cast<uint8_t>(v);
      row[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
      break;
    }
    default:
      WriteIndex(row, x, d.BitCount(), NearestEntry(d.Palette(), d.ColorCount(), c));
      break;
  }
}
}  // namespace

TDIBSharedImage::TPalette FixedPalette(int32_t bitCount) {
  TDIBSharedImage::TPalette p{};
  if (bitCount == 1) {
    p[0] = 0x000000;
    p[1] = 0xFFFFFF;
  } else if (bitCount == 4) {
    static const uint32_t standard[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                          0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                          0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) p[static_cast<size_t>(i)] = standard[i];
  } else if (bitCount == 8) {
    size_t i = 0;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) p[i++] = static_cast<uint32_t>((r * 51) << 16 | (g * 51) << 8 | (b * 51));
    for (int k = 0; k < 40; ++k) {
      const uint32_t v = static_cast<uint32_t>((k * 255 + 19) / 39);
      p[i++] = v << 16 | v << 8 | v;
    }
  }
  return p;
}

void ConvertPixels(const TDIBSharedImage& src, TDIBSharedImage& dst) {
  const int32_t w = src.Width(), h = src.Height();
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* s = src.Pixels() + static_cast<intptr_t>(y) * src.WidthBytes();
    uint8_t* d = dst.Pixels() + static_cast<intptr_t>(y) * dst.WidthBytes();
    if (src.BitCount() <= 8 && dst.BitCount() <= 8 && dst.BitCount() >= src.BitCount()) {
      std::memset(d, 0, static_cast<size_t>(dst.WidthBytes()));
      for (int32_t x = 0; x < w; ++x) WriteIndex(d, x, dst.BitCount(), ReadIndex(s, x, src.BitCount()));
    } else if (src.BitCount() == 32 && dst.BitCount() == 24 && src.Format() == dst.Format()) {
      // Dropping alpha keeps the stored colour bytes.
      for (int32_t x = 0; x < w; ++x) std::memcpy(d + x * 3, s + x * 4, 3);
    } else {
      if (dst.BitCount() < 8) std::memset(d, 0, static_cast<size_t>(dst.WidthBytes()));
      for (int32_t x = 0; x < w; ++x) WriteColor(dst, d, x, ReadColor(src, s, x));
    }
  }
}

}  // namespace capyra
