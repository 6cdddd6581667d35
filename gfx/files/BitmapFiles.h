#pragma once
// Loading and saving a bitmap by file name: the extension picks the format.
#include <string>

#include "gfx/DIBmp.h"

namespace capyra {

// ".BMP" (any case): BMP stream; ".PNG": PNG; ".TGA": TGA. Other extensions have no
// loader here and give false. False leaves the bitmap unchanged; never raises.
bool LoadFromFile(TDIB& bitmap, const std::string& name);
// ".PNG": PNG (colour channels, no alpha); anything else: a top-down BMP file. False when
// the file could not be written completely (a partial file is removed).
bool SaveToFile(const TDIB& bitmap, const std::string& name);

}  // namespace capyra
