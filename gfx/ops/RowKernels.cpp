// The row kernels that callers use directly, on the chosen primitives path.
#include <cstring>

#include "gfx/ops/PixelOps.h"
#include "gfx/kernels/Prims.h"

namespace capyra {

void WeightRow(const uint32_t* src, uint32_t* dst, int32_t count, const uint16_t w[4], const uint16_t o[4]) {
  // A zero or negative count returns before the kernel is reached, so empty rows are allowed.
  if (count > 0) Prims().Weight32(src, dst, count, w, o);
}

void ScaleRow(const uint32_t* src, uint32_t* dst, int32_t count, const uint16_t f[4]) {
  if (count > 0) Prims().Scale32(src, dst, count, f);
}

void FillRow(uint32_t* dst, int32_t count, uint32_t value) {
  if (count > 0) Prims().Fill32(dst, count, value);
}

void FillColumn(uint32_t* dst, int32_t count, uint32_t value, int32_t stride) {
  auto* p = reinterpret_cast<uint8_t*>(dst);
  // Stride is in bytes; memcpy stores each value without the 4-byte alignment that a uint32_t
  // store would need.
  for (int32_t i = 0; i < count; ++i, p += stride) std::memcpy(p, &value, 4);
}

}  // namespace capyra
