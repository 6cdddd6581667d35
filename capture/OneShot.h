#pragma once
// One picture of the screen without the overlay, for scripts: the whole screen, the
// window in front or a rectangle, with or without the pointer.
#include <memory>
#include <string>

#include "capture/ScreenSource.h"
#include "gfx/DIBmp.h"
#include "util/CommandLine.h"

namespace capyra {

struct TOneShotPicture {
  std::unique_ptr<TDIB> Picture;  // 24-bit; null on failure
  std::string Error;              // why there is none, in a sentence
};

// Grabs the screen through Source and cuts out what Shot asks for. A region must lie
// inside the screen.
TOneShotPicture TakeOneShot(TScreenSource& source, const TOneShot& shot, bool pointer);

}  // namespace capyra
