#pragma once
// The program's icon: the mascot's capybara, seen from the front, on a round badge.
#include "gfx/DIBmp.h"

namespace capyra {

// The sizes the desktop's icon theme is given, smallest first.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Draws the icon into a new Size x Size 32-bit premultiplied bitmap. Every size is drawn
// from the outlines, not scaled from a larger picture, so the small ones stay sharp.
void DrawIcon(TDIBmp& out, int size);

}  // namespace capyra
