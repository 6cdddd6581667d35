#pragma once
// The capture's PNG encoder: 8 bits per channel, RGB or RGBA; screen pictures unfiltered
// and photographs with a row filter chosen for each row (a short trial tells them apart);
// unfiltered rows deflated by libdeflate, filtered rows by our own matcher for filter
// residues (output/ResidueDeflate), on two threads where the second core is free.
#include <string>

#include "gfx/DIBmp.h"

namespace capyra {

// Compression levels: the one for files, and the quick one for the clipboard.
constexpr int kPngFileLevel = 7;
constexpr int kPngQuickLevel = 1;

enum class TPngAlpha {
  None,            // RGB: the colour bytes as stored
  Unpremultiplied  // RGBA from a 32-bit premultiplied image: c := min(255, c * 255 div a)
};

// Appends the whole PNG file to Out. False (Out unchanged) for an empty image, a bit count
// other than 24 or 32, alpha asked of a 24-bit image, or when memory runs out.
bool EncodePng(const TDIB& image, TPngAlpha alpha, int level, std::string& out);

}  // namespace capyra
