/*
 * Loads the mascot strip from data/Mascot.png when it is 32-bit, exactly kMascotHeight tall and at
 * least kMascotWidth wide. Otherwise it draws one with DrawMascot and copies it row by row into a
 * new 32-bit DIB.
 */
#include "app/OverlayMascot.h"

#include <QImage>
#include <cstring>

#include "app/Artwork.h"
#include "app/ProgramGlobals.h"
#include "gfx/files/BitmapFiles.h"

namespace capyra {

std::unique_ptr<TDIB> LoadOverlayMascot() {
  // The strip drawn by tools/mascot.
  auto strip = std::make_unique<TDIB>();
  if (LoadFromFile(*strip, ProgramFolder + "data/Mascot.png") && strip->BitCount() == 32 &&
      strip->Width() >= kMascotWidth && strip->Height() == kMascotHeight) {
    return strip;
  }
  const QImage img = DrawMascot(kMascotWidth, kMascotHeight);
  auto dib = std::make_unique<TDIB>(kMascotWidth, kMascotHeight, 32);
  for (int y = 0; y < kMascotHeight; ++y) {
    // Each row copies 183 × 4 = 732 bytes, so any padding at the end of QImage's rows is skipped.
    std::memcpy(dib->ScanLine(y), img.constScanLine(y), static_cast<size_t>(kMascotWidth) * 4);
  }
  return dib;
}

}  // namespace capyra
