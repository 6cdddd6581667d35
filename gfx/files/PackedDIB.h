#pragma once
// The packed device-independent bitmap (header block + pixel rows) and BMP files built on
// it: reading, writing, and the clipboard's packed-bitmap format.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "gfx/DIBmp.h"
#include "gfx/files/Streams.h"

namespace capyra {

// Invalid packed or BMP data. The bitmap that was being read keeps its previous store.
class EInvalidGraphic : public std::runtime_error {
 public:
  EInvalidGraphic() : std::runtime_error("DIB is invalid") {}
};

// Header block (InfoSize bytes) then ImageSize pixel bytes, top-down; nothing for an empty
// bitmap. Run-length stores are written expanded.
void WriteData(const TDIB& bitmap, TStream& stream);
// Reads a packed bitmap into a new store of the bitmap's current kind and takes it; an
// empty stream gives an empty bitmap. Raises EInvalidGraphic (bad header, truncated data,
// sizes that cannot be represented) or EStreamError; the bitmap is unchanged then.
void ReadData(TDIB& bitmap, TStream& stream);

// 14-byte BMP file header, then WriteData. Nothing for an empty bitmap.
void SaveToStream(const TDIB& bitmap, TStream& stream);
// Reads the 14-byte header: nothing read leaves the bitmap alone; a short header or a
// signature other than "BM" raises EInvalidGraphic; else ReadData on the rest.
void LoadFromStream(TDIB& bitmap, TStream& stream);

// Clipboard format 8: the bytes of WriteData.
std::vector<uint8_t> SaveToClipboardFormat(const TDIB& bitmap);
// ReadData over the clipboard's block; false (bitmap unchanged) for invalid data.
bool LoadFromClipboardFormat(TDIB& bitmap, const void* data, size_t size);

}  // namespace capyra
