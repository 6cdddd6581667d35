// PNG files through libpng.
#include "gfx/files/PngFile.h"
#include "tests/fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace capyra;
  // Valid pictures of enormous size only measure the allocator; skip them.
  if (size >= 24) {
    const uint64_t w = (uint64_t(data[16]) << 24) | (data[17] << 16) | (data[18] << 8) | data[19];
    const uint64_t h = (uint64_t(data[20]) << 24) | (data[21] << 16) | (data[22] << 8) | data[23];
    if (w * h > (uint64_t(1) << 20)) return 0;
  }
  TDIBmp b;
  b.PremultiplyOnLoad = size > 0 && (data[size - 1] & 1);
  if (!ReadPng(b, data, size)) return 0;
  fuzz::CheckBitmap(b);
  // Premultiplied pixels never exceed their alpha.
  if (b.BitCount() == 32 && b.PremultiplyOnLoad) {
    const uint8_t* p = b.PixelArray();
    for (int32_t i = 0; i < b.ImageSize(); i += 4)
      if (p[i] > p[i + 3] || p[i + 1] > p[i + 3] || p[i + 2] > p[i + 3]) std::abort();
  }
  return 0;
}
