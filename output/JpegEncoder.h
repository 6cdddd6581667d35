#pragma once
// The capture's JPEG encoder: libjpeg-turbo, progressive, the codec's defaults otherwise.
#include <string>

#include "gfx/DIBmp.h"

namespace capyra {

constexpr int kJpegQualityMin = 10;
constexpr int kJpegQualityMax = 100;

// Appends the whole JPEG file (colour bytes of a 24- or 32-bit image, alpha ignored) to
// Out, with Quality clamped to 10..100. False (Out unchanged) for an empty image, another
// bit count, or an error inside the codec.
bool EncodeJpeg(const TDIB& image, int quality, std::string& out);

}  // namespace capyra
