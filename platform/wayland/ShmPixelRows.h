#pragma once
// Pixels of a compositor's shared-memory buffer (wl_shm formats) turned into our 32-bit
// B, G, R, pad rows.
#include <cstdint>

#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"

namespace capyra {

// Whether ConvertShmRows reads buffers of this wl_shm format.
bool IsReadableShmFormat(uint32_t format);
// Bytes per pixel of a readable format.
int32_t ShmBytesPerPixel(uint32_t format);

struct TShmPicture {
  uint32_t Format = 0;
  const uint8_t* Pixels = nullptr;
  int32_t Width = 0, Height = 0, Stride = 0;
  bool YInverted = false;  // the buffer's first row is the picture's bottom row
};

// Copies Part of the picture (top-down picture coordinates, inside its bounds) into the
// 32-bit Dest at (X, Y). False for an unreadable format or a part outside the picture.
bool ConvertShmRows(const TShmPicture& picture, const TRect& part, TDIB& dest, int32_t x, int32_t y);

}  // namespace capyra
