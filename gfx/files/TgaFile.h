#pragma once
// TGA files: true-colour pictures of 15, 16, 24 and 32 bits (and 8-bit data of type 2).
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/DIBmp.h"

namespace capyra {

// Type 2 (uncompressed) and type 10 (run-length) true colour load their pixels, rows in the
// order the descriptor's origin bit gives; other image types give a cleared bitmap of the
// declared size. The identification field and colour map are skipped. 15- and 16-bit
// pixels make a 16-bit (5-5-5) bitmap; 32-bit pixels are kept as stored. Invalid,
// truncated or unrepresentable data gives false and leaves the bitmap unchanged.
bool ReadTga(TDIB& bitmap, const uint8_t* data, size_t size);
bool LoadTgaFile(TDIB& bitmap, const std::string& name);

}  // namespace capyra
