#pragma once
// The peer of our PNG writer: libpng at zlib level 9 with its default strategy for
// filtered rows and its adaptive filters (all five tried per row), one thread.
#include <string>

#include "gfx/DIBmp.h"

namespace capyra::bench {

// The whole file, from a 24-bit picture (RGB) or a 32-bit one whose alpha is not all 255
// (RGBA, unpremultiplied as our writer does); empty on failure.
std::string LibpngLevel9(const TDIB& pic, bool withAlpha);

}  // namespace capyra::bench
