#pragma once
// Shared checks of the reader fuzz targets: every pixel of a bitmap a reader accepted must
// be addressable, and writing it out and reading it back must give the same pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gfx/DIBmp.h"
#include "gfx/files/PackedDIB.h"

namespace capyra::fuzz {

// Pictures larger than this are accepted by the readers but not expanded here, to keep
// each run fast and inside the fuzzer's memory limit.
constexpr int64_t kMaxCheckedBytes = 4 << 20;

inline uint32_t TouchAll(const uint8_t* p, int64_t n) {
  uint32_t sum = 0;
  for (int64_t i = 0; i < n; ++i) sum += p[i];
  return sum;
}

inline void CheckBitmap(const TDIB& b) {
  if (b.Empty() || b.ImageSize() > kMaxCheckedBytes) return;
  TDIB plain;
  const TDIB* src = &b;
  if (b.Compressed()) {
    plain.CreateCopy(b, true);
    src = &plain;
  }
  volatile uint32_t sink = TouchAll(src->PixelArray(), src->ImageSize());
  (void)sink;
  // The packed form of what was read reads back to the same pixels.
  TMemoryStream s;
  WriteData(*src, s);
  s.Seek(0);
  TDIB again;
  ReadData(again, s);
  if (again.Width() != src->Width() || again.Height() != src->Height() || again.BitCount() != src->BitCount() ||
      std::memcmp(again.PixelArray(), src->PixelArray(), static_cast<size_t>(src->ImageSize())) != 0) {
    std::abort();
  }
}

}  // namespace capyra::fuzz
