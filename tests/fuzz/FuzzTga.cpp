// TGA files.
#include "gfx/files/TgaFile.h"
#include "tests/fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace capyra;
  if (size >= 16) {
    const uint64_t w = data[12] | (data[13] << 8), h = data[14] | (data[15] << 8);
    if (w * h > (uint64_t(1) << 20)) return 0;
  }
  TDIBmp b;
  if (!ReadTga(b, data, size)) return 0;
  fuzz::CheckBitmap(b);
  return 0;
}
