/*
 * Decodes TGA data in memory into a TDIB. The decoder reads the 18-byte little-endian header, maps
 * the pixel depth to a bit count, and checks that the claimed sizes fit both the data and an int32
 * image. It then fills a cleared store, either by copying raw rows or by expanding run-length
 * packets. Any row order the descriptor gives is turned into the store's order by rowAddress. The
 * bitmap receives the store only at the end.
 */
#include "gfx/files/TgaFile.h"

#include <cstring>
#include <limits>
#include <new>

#include "gfx/files/FileStream.h"

namespace capyra {

namespace {
// Bytes 0 to 17 of every TGA file, before the identification field.
constexpr size_t kHeaderSize = 18;
constexpr uint8_t kTypeTrueColor = 2, kTypeTrueColorRle = 10;
// Bit 5 of the descriptor byte; when set, the first stored row is the top one.
constexpr uint8_t kOriginTop = 0x20;

// Little-endian 16-bit value.
uint16_t LE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool ReadTga(TDIB& bitmap, const uint8_t* data, size_t size) {
  if (!data || size < kHeaderSize) return false;
  const uint8_t idLength = data[0], colorMapType = data[1], type = data[2];
  const uint16_t colorMapLength = LE16(data + 5);
  const uint8_t colorMapEntryBits = data[7];
  const int32_t width = LE16(data + 12), height = LE16(data + 14);
  const uint8_t depth = data[16], descriptor = data[17];
  // Zero width or height is refused; the 16-bit fields cap each side at 65535.
  if (width == 0 || height == 0) return false;

  int32_t bitCount = 0, bytesPerPixel = 0;
  switch (depth) {
    // 8-bit data is kept as an 8-bit bitmap, and 15-bit pixels use the same two-byte layout as
    // 16-bit ones.
    case 8: bitCount = 8, bytesPerPixel = 1; break;
    case 15:
    case 16: bitCount = 16, bytesPerPixel = 2; break;
    case 24: bitCount = 24, bytesPerPixel = 3; break;
    case 32: bitCount = 32, bytesPerPixel = 4; break;
    default: return false;
  }
  const int64_t stride = RowStride(width, bitCount);
  // Refuses pictures whose pixel block would exceed int32 bytes.
  if (stride * height > std::numeric_limits<int32_t>::max()) return false;

  // Pixels follow the identification field and the colour map.
  const uint64_t start = kHeaderSize + idLength +
                         (colorMapType ? static_cast<uint64_t>(colorMapLength) * ((colorMapEntryBits + 7u) / 8u) : 0u);
  // When the header claims more bytes than exist, available is 0, so the checks below refuse type
  // 2 and type 10.
  const uint64_t available = start <= size ? size - start : 0;
  const uint64_t pixelCount = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  const uint64_t rowBytes = static_cast<uint64_t>(width) * bytesPerPixel;
  if (type == kTypeTrueColor && available < rowBytes * height) return false;
  // A run-length packet of at least two bytes yields at most 128 pixels.
  if (type == kTypeTrueColorRle && available * 64 < pixelCount) return false;

  TSharedImageRef store;
  try {
    store = TDIBSharedImage::Create(width, height, bitCount, true, bitCount == 16 ? Format555() : Format888(),
                                          nullptr);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t* px = store->Pixels();
  // Clearing here is what leaves unsupported types and early-ending packet data black.
  std::memset(px, 0, static_cast<size_t>(store->ImageSize()));
  const bool topDown = (descriptor & kOriginTop) != 0;
  // Stored row r lands in row r of the store when topDown, otherwise in row height - 1 - r.
  auto rowAddress = [&](int64_t storedRow) {
    const int64_t y = topDown ? storedRow : height - 1 - storedRow;
    return px + y * stride;
  };
  const uint8_t* src = data + start;
  if (type == kTypeTrueColor) {
    // The size check above guarantees that every source row is present.
    for (int32_t row = 0; row < height; ++row) std::memcpy(rowAddress(row), src + row * rowBytes, rowBytes);
  } else if (type == kTypeTrueColorRle) {
    // Packets may run across rows; data that ends early leaves the rest cleared.
    const uint8_t* end = src + available;
    uint64_t p = 0;
    while (p < pixelCount && src < end) {
      const uint8_t header = *src++;
      // The low 7 bits hold count - 1 and the high bit marks a run. Example: 0x83 is a run of 4
      // copies of one pixel, and 0x03 is 4 literal pixels.
      const uint32_t count = (header & 0x7Fu) + 1u;
      const bool run = (header & 0x80u) != 0;
      // A run needs one whole pixel value; without one, decoding stops and the rest stays cleared.
      if (run && static_cast<uint64_t>(end - src) < static_cast<uint64_t>(bytesPerPixel)) break;
      for (uint32_t k = 0; k < count && p < pixelCount; ++k, ++p) {
        // A literal packet that ends early stops all decoding by marking every pixel done.
        if (!run && static_cast<uint64_t>(end - src) < static_cast<uint64_t>(bytesPerPixel)) {
          p = pixelCount;
          break;
        }
        // Pixel index p maps to stored row p / width and column p % width, so packets continue
        // across row ends.
        uint8_t* dst = rowAddress(static_cast<int64_t>(p / width)) + (p % width) * bytesPerPixel;
        std::memcpy(dst, src, bytesPerPixel);
        if (!run) src += bytesPerPixel;
      }
      // The single pixel value of a run is consumed once, after all of its copies.
      if (run) src += bytesPerPixel;
    }
  }
  bitmap.TakeStore(std::move(store));
  bitmap.Changed();
  return true;
}

bool LoadTgaFile(TDIB& bitmap, const std::string& name) {
  std::string data;
  if (!ReadWholeFile(name, data)) return false;
  return ReadTga(bitmap, reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

}  // namespace capyra
