#pragma once
// The one row scheduler: large pixel work is shared between the calling thread and one
// helper thread. Every banded operation (pixel kernels, resampling, warps, box filters,
// the overlay's paint, the screen copy) goes through here, with its cost and one
// threshold.
//
// Work stays on the calling thread when it is small, when the helper serves another
// caller, when the call comes from inside a band (nested operations run inline), and for
// a while after the helper has kept a caller waiting: on a busy machine the system may
// preempt the helper in the middle of its chunk, and waiting a time slice for it costs
// more than sharing gains.
#include <cstdint>
#include <functional>

namespace capyra {

// Calls band(first, last) over rows [0, rows): once, or on disjoint chunks taken by two
// threads when sharing pays for `cost` (the caller's estimate of the work, in pixels of a
// plain copy). Returns after all rows are done; an exception from a band is rethrown once
// every chunk is done. band must only touch its own rows.
void ForRowBands(int32_t rows, int64_t cost, const std::function<void(int32_t first, int32_t last)>& band);

// Calls part(first, last, index) over [0, rows): as the halves [0, rows / 2) with index 0
// and [rows / 2, rows) with index 1 on the two threads at once when sharing pays for
// `cost`, else once over all rows with index 0. For work that needs a fixed split (a
// pipeline per half, rows saved at the seam). Exceptions as in ForRowBands.
void ForRowHalves(int32_t rows, int64_t cost, const std::function<void(int32_t first, int32_t last, int32_t index)>& part);

// Whether work of this cost is large enough to be shared at all (the threshold and the
// number of cores; not whether the helper is free right now).
bool RowSharingWanted(int64_t cost);

// Cost from which work is shared (half a megapixel, or the environment variable
// CAPYRA_ROW_BAND_PIXELS); 0 never shares. Tests lower it to run the split on small
// pictures.
void SetRowBandThreshold(int64_t pixels);
int64_t RowBandThreshold();

// Whether a helper that kept a caller waiting pauses the sharing for a while (on by
// default). Tests that must see the work shared turn it off.
void SetRowSharingBackOff(bool enabled);

// While one lives, the banded work this thread starts stays on this thread. For steady
// animation frames, where the processor time the program takes matters more than how
// soon one frame is done: sharing would keep the helper awake between frames.
class TRowBandsOnThisThread {
 public:
  TRowBandsOnThisThread();
  ~TRowBandsOnThisThread();
  TRowBandsOnThisThread(const TRowBandsOnThisThread&) = delete;
  TRowBandsOnThisThread& operator=(const TRowBandsOnThisThread&) = delete;

 private:
  bool outer_;
};

// row(y) for every y in [top, bottom), split into bands when `split` allows it and the
// rows hold enough pixels.
template <typename RowFn>
void ForEachRow(int32_t top, int32_t bottom, int64_t rowPixels, bool split, const RowFn& row) {
  auto band = [&](int32_t first, int32_t last) {
    for (int32_t y = top + first; y < top + last; ++y) row(y);
  };
  if (split) {
    ForRowBands(bottom - top, int64_t{bottom - top} * rowPixels, band);
  } else {
    band(0, bottom - top);
  }
}

}  // namespace capyra
