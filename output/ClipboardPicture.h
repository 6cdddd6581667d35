#pragma once
// The clipboard's copy of the capture, encoded once when it is put there, so that every
// program that pastes gets bytes that are ready.
#include <string>

#include "gfx/DIBmp.h"

namespace capyra {

struct TClipboardPicture {
  std::string Png;  // image/png, quickly compressed
  std::string Bmp;  // image/bmp, 24-bit
};

// False, leaving Out empty, for a picture that cannot be encoded.
bool EncodeClipboardPicture(const TDIB& flat, TClipboardPicture& out);

}  // namespace capyra
