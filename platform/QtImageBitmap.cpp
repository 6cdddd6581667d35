#include "platform/QtImageBitmap.h"

namespace capyra {

std::unique_ptr<TDIB> BitmapOverImage(QImage& image) {
  if (image.isNull() || image.depth() != 32 || image.bytesPerLine() != static_cast<qsizetype>(image.width()) * 4) {
    return nullptr;
  }
  auto b = std::make_unique<TDIB>();
  // The image keeps its memory: nothing to give back when the bitmap goes.
  b->TakeStore(TDIBSharedImage::CreateExternal(image.width(), image.height(), 32, image.bits(), [] {}));
  return b;
}

}  // namespace capyra
