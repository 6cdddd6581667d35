#include "output/ClipboardPicture.h"

#include <new>

#include "gfx/files/PackedDIB.h"
#include "gfx/files/Streams.h"
#include "output/PngEncoder.h"

namespace capyra {

bool EncodeClipboardPicture(const TDIB& flat, TClipboardPicture& out) {
  out = TClipboardPicture{};
  try {
    TClipboardPicture made;
    if (!EncodePng(flat, TPngAlpha::None, kPngQuickLevel, made.Png)) return false;
    TMemoryStream stream;
    SaveToStream(flat, stream);
    const std::vector<uint8_t>& data = stream.Data();
    made.Bmp.assign(reinterpret_cast<const char*>(data.data()), data.size());
    out = std::move(made);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const EStreamError&) {
    return false;
  }
}

}  // namespace capyra
