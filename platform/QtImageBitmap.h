#pragma once
// A bitmap over the pixels of a 32-bit Qt image (the window's backing store), so the
// pixel operations draw into it without a copy.
#include <QImage>
#include <memory>

#include "gfx/DIBmp.h"

namespace capyra {

// Null unless the image is 32 bits per pixel with rows of exactly width × 4 bytes. The
// image must outlive the bitmap and keep its memory meanwhile.
std::unique_ptr<TDIB> BitmapOverImage(QImage& image);

}  // namespace capyra
