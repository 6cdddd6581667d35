#pragma once
// The comment stamped in the lower-left corner of every exported picture: white italic
// text with a dark rim, sized to the screen's resolution and shrunk to fit the width.
#include <string_view>

#include "gfx/DIBmp.h"

namespace capyra {

inline constexpr const char* kCaptionFace = "Trebuchet MS";

// Draws Text onto Image (24 or 32 bits) and returns the font height used: starting from
// 34 x PixelsPerInch / 96, two pixels smaller at a time until the text is narrower than
// the image less 24 pixels, but never below the first size of 18 or less. Text that is
// still too wide is cut off at the right edge. Returns 0 and draws nothing for an image
// the facade cannot draw on.
double StampCaption(TDIB& image, std::u16string_view text, double pixelsPerInch);

}  // namespace capyra
