#pragma once
// The separable resampler behind StretchTo, ResampleTo and ScaleBy: per-axis tap tables,
// a horizontal pass per source row (cached in a small ring) and a vertical pass per
// destination row, split between two threads for large images.
#include <cstdint>

#include "gfx/kernels/ResizeKernels.h"

namespace capyra {

// A pixel buffer: Data points at pixel (0, 0); rows are Stride bytes apart.
struct TImageView {
  uint8_t* Data = nullptr;
  intptr_t Stride = 0;
  int32_t Width = 0, Height = 0, Channels = 0;
  // End of the memory that may be read (the SIMD passes read a few bytes past the last
  // pixel they use; rows too close to the end go through a padded copy).
  const uint8_t* End = nullptr;
};

// How one axis maps: pos(d) = Scale * d + Offset is the source position of the centre of
// destination pixel d, in source pixel indices (source pixel i has its centre at i).
struct TAxisMapping {
  double Scale = 1, Offset = 0;
  // Source indices that may be read; taps beyond them repeat the edge pixel.
  int32_t ReadLo = 0, ReadHi = 0;
  // A destination pixel is written when its centre maps into [RoiLo, RoiHi) (pixel
  // squares, so the bounds are RoiLo - 0.5 .. RoiHi - 0.5 in index positions).
  int32_t RoiLo = 0, RoiHi = 0;
  // Destination indices that may be written.
  int32_t DstLo = 0, DstHi = 0;
  // Write every index in [DstLo, DstHi) regardless of the region.
  bool WriteAll = false;
  // Write partly covered edge pixels, blended by their covered fraction.
  bool EdgeCover = false;
};

// Fills the taps of one axis for a kernel code; false for an unknown kernel. evenTaps
// pads the tap count to a multiple of two (the horizontal SIMD passes read pairs).
bool BuildAxisTaps(const TAxisMapping& m, uint32_t kernel, bool evenTaps, TAxisTaps& taps);

// Resamples src into dst by the two axis mappings; false when the arguments are unusable
// (unknown kernel, channel counts that differ or are not 1, 3 or 4).
bool ResizeImage(const TImageView& src, const TImageView& dst, const TAxisMapping& mx, const TAxisMapping& my,
                 uint32_t interp);

}  // namespace capyra
