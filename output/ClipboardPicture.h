#pragma once
// The clipboard's copy of the capture. It is kept as quickly compressed PNG bytes, which
// is what most programs paste and a fraction of the picture's size: a picture left on the
// clipboard must not hold a frame's worth of memory for the rest of the day. A program
// that asks for a bitmap gets one made from those bytes.
#include <string>

#include "gfx/DIBmp.h"

namespace capyra {

// image/png bytes of the flat (24-bit) picture; false, leaving png empty, for a picture
// that cannot be encoded.
bool EncodeClipboardPng(const TDIB& flat, std::string& png);

// image/bmp bytes (a 24-bit bitmap file) of the picture held in png; false, leaving bmp
// empty, when png does not hold one.
bool ClipboardBmpFromPng(const std::string& png, std::string& bmp);

}  // namespace capyra
