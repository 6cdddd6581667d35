/*
 * Converts the flat capture into the clipboard's PNG bytes, and turns those bytes back into a
 * 24-bit bitmap file when a program asks for a bitmap. Both functions clear their output first and
 * return false on an out-of-memory or stream error, so a failed conversion leaves an empty string.
 */
#include "output/ClipboardPicture.h"

#include <new>

#include "gfx/files/PackedDIB.h"
#include "gfx/files/PngFile.h"
#include "gfx/files/Streams.h"
#include "output/PngEncoder.h"

namespace capyra {

bool EncodeClipboardPng(const TDIB& flat, std::string& png) {
  png.clear();
  try {
    std::string made;
    if (!EncodePng(flat, TPngAlpha::None, kPngQuickLevel, made)) return false;
    // The PNG is built in a local string, so png stays empty if EncodePng fails.
    png = std::move(made);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool ClipboardBmpFromPng(const std::string& png, std::string& bmp) {
  bmp.clear();
  try {
    TDIB picture;
    if (!ReadPng(picture, reinterpret_cast<const uint8_t*>(png.data()), png.size())) return false;
    // A PNG that reads back at another depth is converted, so the bitmap is always 24-bit.
    if (picture.BitCount() != 24) picture.SetBitCount(24);
    TMemoryStream stream;
    SaveToStream(picture, stream);
    const std::vector<uint8_t>& data = stream.Data();
    bmp.assign(reinterpret_cast<const char*>(data.data()), data.size());
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const EStreamError&) {
    return false;
  }
}

}  // namespace capyra
