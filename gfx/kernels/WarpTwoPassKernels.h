#pragma once
// Kernels of the two-pass cubic warp, for transforms close to 1:1: a horizontal pass
// samples each source row at the columns of the destination (one row of taps, contiguous
// loads), a vertical pass samples those rows down each destination column. Each pass
// rounds as the 2-D cubic kernel rounds its row and its column step, so with no rotation
// the result is the 2-D kernel's; every path gives the scalar reference's bytes.
#include <cstdint>

#include "gfx/kernels/SimdPath.h"
#include "gfx/kernels/WarpKernels.h"

namespace capyra {

// Horizontal pass: count values of source row `row` (limited to the readable rows) at the
// positions pu (fixed point as the warp's), taps beyond the readable columns repeating the
// edge. Out gets four 16-bit values per pixel (the fourth 0 for 24-bit sources), not
// limited to 0..255: the cubic overshoots.
using TWarpRowPassFn = void (*)(const TWarpSource& s, int32_t row, const int32_t* pu, int32_t count, int16_t* out);

// Rows of horizontal-pass values: Rows[r - RowLo] is row r for r in [RowLo, RowHi), each
// four values per pixel; Column is the pixel of the first output.
struct TWarpPassRows {
  const int16_t* const* Rows = nullptr;
  int32_t RowLo = 0, RowHi = 0;
  int32_t Column = 0;
};

// Vertical pass: count pixels (Channels 3 or 4 bytes each) from the rows at the vertical
// positions pv. The caller keeps every tap row, floor(pv / 256) - 1 .. + 2, inside
// [RowLo, RowHi - 1): the vector kernels may read one row further, at zero weight.
using TWarpColumnPassFn = void (*)(const TWarpPassRows& rows, const int32_t* pv, int32_t count, int32_t channels,
                                   uint8_t* out);

// Positions along straight lines of kWarpLinePixels each: line k gives out[16 k + j] =
// (at[k] + step[k] * j) >> 8 for j < 16 and 16 k + j < count, at and step in a 256th of a
// position (the sums stay within 32 bits).
constexpr int32_t kWarpLinePixels = 16;
using TWarpLineFn = void (*)(const int32_t* at, const int32_t* step, int32_t count, int32_t* out);

struct TWarpTwoPassKernels {
  TWarpRowPassFn RowPass;
  TWarpColumnPassFn ColumnPass;
  TWarpLineFn Line;
};

const TWarpTwoPassKernels& WarpTwoPassKernelsFor(TSimdPath path);

void WarpRowPassScalar(const TWarpSource& s, int32_t row, const int32_t* pu, int32_t count, int16_t* out);
void WarpColumnPassScalar(const TWarpPassRows& rows, const int32_t* pv, int32_t count, int32_t channels, uint8_t* out);
void WarpLineScalar(const int32_t* at, const int32_t* step, int32_t count, int32_t* out);
void WarpLineAvx2(const int32_t* at, const int32_t* step, int32_t count, int32_t* out);
void WarpRowPassAvx2(const TWarpSource& s, int32_t row, const int32_t* pu, int32_t count, int16_t* out);
void WarpColumnPassAvx2(const TWarpPassRows& rows, const int32_t* pv, int32_t count, int32_t channels, uint8_t* out);

}  // namespace capyra
