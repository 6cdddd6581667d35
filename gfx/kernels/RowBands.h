#pragma once
// Shares large pixel operations between the calling thread and one helper thread, in
// chunks of rows. Small operations, and calls made while the helper is busy for another
// caller, run entirely on the calling thread.
#include <cstdint>
#include <functional>

namespace capyra {

// Calls band(first, last) over rows [0, rows): once, or on disjoint chunks from two
// threads at once when rows * rowPixels reaches the threshold. Returns after all rows
// are done. band must only touch its own rows.
void ForRowBands(int32_t rows, int64_t rowPixels, const std::function<void(int32_t first, int32_t last)>& band);

// Calls half(first, last, index) for [0, rows / 2) with index 0 and [rows / 2, rows) with
// index 1, on the helper thread and the calling thread at once where it can; returns
// false, having called nothing, when the helper is taken or there is only one core. The
// halves may run in either order or together. An exception from either half is rethrown
// after both have run.
bool TryShareHalves(int32_t rows, const std::function<void(int32_t first, int32_t last, int32_t index)>& half);

// Pixels from which work is shared (half a megapixel, or the environment variable
// CAPYRA_ROW_BAND_PIXELS); 0 never shares. Tests lower it to run the split on small pictures.
void SetRowBandThreshold(int64_t pixels);
int64_t RowBandThreshold();

// row(y) for every y in [top, bottom), split into bands when `split` allows it and the
// rows hold enough pixels.
template <typename RowFn>
void ForEachRow(int32_t top, int32_t bottom, int64_t rowPixels, bool split, const RowFn& row) {
  auto band = [&](int32_t first, int32_t last) {
    for (int32_t y = top + first; y < top + last; ++y) row(y);
  };
  if (split) {
    ForRowBands(bottom - top, rowPixels, band);
  } else {
    band(0, bottom - top);
  }
}

}  // namespace capyra
