/*
 * Converts rows of wl_shm buffers into 32-bit B, G, R, pad rows. ConverterFor picks a per-row
 * function for the format, and ConvertShmRows checks bounds, then runs that function over row
 * bands, flipping rows for Y-inverted buffers. Every converter but the plain copy sets the pad
 * byte to 0xFF; the copy keeps the source's fourth byte.
 */
#include "platform/wayland/ShmPixelRows.h"

#include <wayland-client-protocol.h>

#include <cstring>

#include "gfx/kernels/RowBands.h"

namespace capyra {

namespace {

// B, G, R, pad in memory: our own layout.
void CopyBgrx(const uint8_t* src, uint8_t* dst, int32_t width) { std::memcpy(dst, src, static_cast<size_t>(width) * 4); }

// R, G, B, pad in memory.
void SwapRgbx(const uint8_t* src, uint8_t* dst, int32_t width) {
  for (int32_t i = 0; i < width; ++i, src += 4, dst += 4) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    dst[3] = 0xFF;
  }
}

// Three bytes a pixel; BlueFirst says whether memory holds B, G, R or R, G, B.
template <bool BlueFirst>
void Widen24(const uint8_t* src, uint8_t* dst, int32_t width) {
  for (int32_t i = 0; i < width; ++i, src += 3, dst += 4) {
    dst[0] = BlueFirst ? src[0] : src[2];
    dst[1] = src[1];
    dst[2] = BlueFirst ? src[2] : src[0];
    dst[3] = 0xFF;
  }
}

// Ten bits a channel in a little-endian word; RedHigh says whether red holds bits 20-29
// (XRGB2101010) or bits 0-9 (XBGR2101010). The top eight bits of each channel are kept.
template <bool RedHigh>
void Narrow1010(const uint8_t* src, uint8_t* dst, int32_t width) {
  for (int32_t i = 0; i < width; ++i, src += 4, dst += 4) {
    uint32_t v;
    std::memcpy(&v, src, 4);
    // Shifting by 22, 12 and 2 keeps the top 8 of bits 20-29, 10-19 and 0-9. For example, a
    // full-scale channel of 1023 gives 255.
    const uint8_t high = static_cast<uint8_t>(v >> 22), mid = static_cast<uint8_t>(v >> 12),
                  low = static_cast<uint8_t>(v >> 2);
    dst[0] = RedHigh ? low : high;
    dst[1] = mid;
    dst[2] = RedHigh ? high : low;
    dst[3] = 0xFF;
  }
}

using TRowConverter = void (*)(const uint8_t*, uint8_t*, int32_t);

TRowConverter ConverterFor(uint32_t format) {
  switch (format) {
    case WL_SHM_FORMAT_ARGB8888:
    // Alpha is not applied: the ARGB formats are read exactly like their X counterparts.
    case WL_SHM_FORMAT_XRGB8888: return CopyBgrx;
    case WL_SHM_FORMAT_ABGR8888:
    case WL_SHM_FORMAT_XBGR8888: return SwapRgbx;
    case WL_SHM_FORMAT_RGB888: return Widen24<true>;
    case WL_SHM_FORMAT_BGR888: return Widen24<false>;
    case WL_SHM_FORMAT_ARGB2101010:
    case WL_SHM_FORMAT_XRGB2101010: return Narrow1010<true>;
    case WL_SHM_FORMAT_ABGR2101010:
    case WL_SHM_FORMAT_XBGR2101010: return Narrow1010<false>;
    default: return nullptr;
  }
}

}  // namespace

bool IsReadableShmFormat(uint32_t format) { return ConverterFor(format) != nullptr; }

int32_t ShmBytesPerPixel(uint32_t format) {
  // Every format but the two 24-bit ones counts as 4 bytes, so the answer means something only for
  // readable formats.
  return format == WL_SHM_FORMAT_RGB888 || format == WL_SHM_FORMAT_BGR888 ? 3 : 4;
}

bool ConvertShmRows(const TShmPicture& picture, const TRect& part, TDIB& dest, int32_t x, int32_t y) {
  const TRowConverter convert = ConverterFor(picture.Format);
  if (!convert || part.IsEmpty() || dest.BitCount() != 32) return false;
  // Part must lie wholly inside the picture; intersecting with the picture's bounds changes any
  // rectangle that sticks out.
  if (Intersect(part, TRect{0, 0, picture.Width, picture.Height}) != part) return false;
  if (x < 0 || y < 0 || x + part.Width() > dest.Width() || y + part.Height() > dest.Height()) return false;
  const size_t bytesPerPixel = static_cast<size_t>(ShmBytesPerPixel(picture.Format));
  const TShmPicture p = picture;
  auto rows = [&dest, p, part, x, y, convert, bytesPerPixel](int32_t from, int32_t to) {
    for (int32_t row = from; row < to; ++row) {
      const int32_t pictureRow = part.Top + row;
      // Rows are counted top-down in the picture. In a Y-inverted buffer of height 100, picture
      // row 0 is buffer row 99.
      const int32_t bufferRow = p.YInverted ? p.Height - 1 - pictureRow : pictureRow;
      const uint8_t* src = p.Pixels + static_cast<ptrdiff_t>(bufferRow) * p.Stride + part.Left * bytesPerPixel;
      convert(src, dest.ScanLine(y + row) + static_cast<size_t>(x) * 4, part.Width());
    }
  };
  // The pixel count is widened to 64 bits before multiplying, so even a 50000 x 50000 part does
  // not overflow.
  ForRowBands(part.Height(), int64_t{part.Width()} * part.Height(), rows);
  return true;
}

}  // namespace capyra
