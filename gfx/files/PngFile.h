#pragma once
// PNG files of bitmaps through libpng.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/DIBmp.h"

namespace capyra {

// 8 bits per channel with alpha (colour type 6) becomes a 32-bit bitmap, premultiplied
// when the bitmap's PremultiplyOnLoad is set; every other PNG becomes 24-bit without its
// transparency. Resolution := max(96, pHYs x pixels per unit / 39.37), the unit not
// consulted. Invalid or truncated data gives false and leaves the bitmap unchanged.
bool ReadPng(TDIB& bitmap, const uint8_t* data, size_t size);
bool LoadPngFile(TDIB& bitmap, const std::string& name);

// Writes the colour channels as stored (no alpha), 8 bits per channel, the codec's
// default compression, and a pHYs chunk of max(Resolution, 96) dots per inch. A partly
// written file is removed on failure.
bool SavePngFile(const TDIB& bitmap, const std::string& name);

}  // namespace capyra
